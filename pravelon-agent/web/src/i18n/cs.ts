import type { Pack } from './pack.ts';

export const cs: Pack = {
  boot: {
    agentUnreachable: 'Agent je nedostupný: {message}',
    loadFailed: 'Toto zobrazení se nepodařilo načíst: {message}',
  },
  auth: {
    title: 'Vyžadováno přihlášení',
    body: 'PRAVELON shrnuje vaši korespondenci: pro pokračování se přihlaste svou identitou Zortak.',
    button: 'Přihlásit se přes Zortak',
    noAccount: 'Ještě nemáte účet?',
    registerLink: 'Vytvořit účet Zortak',
    framed:
      'Přihlášení probíhá v samostatné kartě PRAVELON, ne v poštovním programu: otevřete v prohlížeči http://127.0.0.1:7845, přihlaste se a vraťte se sem.',
  },
  accountAdd: {
    failedTitle: 'Schránku se nepodařilo přidat',
    title: 'Přidejte svou poštovní schránku',
    repairTitle: 'Opravit přihlašovací údaje pro {address}',
    body: 'PRAVELON stahuje poštu ze schránky na tomto počítači a nic neodesílá: žádnou odpověď ani zprávu. Přihlašovací údaje zůstávají na tomto zařízení.',
    operatorLabel: 'Typ schránky',
    operatorStandard: 'Standardní poštovní schránka',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adresa',
    passwordLabel: 'Heslo aplikace',
    passwordHint: 'Vytvořené v nastavení zabezpečení vaší pošty; nemusí jít o vaše obvyklé heslo.',
    tokenLabel: 'Token Pro Santé Connect',
    tokenHint: 'Získaný přihlášením kartou CPS nebo e-CPS.',
    advanced: 'Pokročilé nastavení',
    hostLabel: 'Server IMAP',
    hostPlaceholder: 'zjištěno automaticky',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Šifrování',
    secureAuto: 'Automaticky',
    secureYes: 'Ano (TLS)',
    secureNo: 'Ne (STARTTLS / prostý text)',
    mailboxLabel: 'Složka',
    submit: 'Otestovat a připojit',
    cancel: 'Zrušit',
  },
  nav: {
    switchAccount: 'Změnit účet (aktuální: {address})',
    resizeSidebar: 'Změnit šířku sloupce složek',
    resizeList: 'Změnit šířku seznamu',
    settings: 'Nastavení',
    settingsUndeclared: 'Nastavení — stav instalace nebyl nikdy deklarován',
    publisher: 'Vydává CALWEND',
    noAccount: 'žádný účet',
    skipToContent: 'Přejít na obsah',
    unreadCount: { one: '{n} nepřečtená', few: '{n} nepřečtené', other: '{n} nepřečtených' },
  },
  privacy: {
    localLabel: 'Místní zpracování',
    localNote: 'Žádná data neopouštějí toto zařízení.',
    unencryptedLabel: 'Nešifrované úložiště',
    unencryptedNote: 'Stažené zprávy jsou na tomto počítači uloženy bez šifrování úložiště.',
  },
  releve: {
    pending: 'Probíhá první stahování…',
    lastAt: 'Pošta stažena v {time}',
    failed: 'Stahování pošty selhává',
    failedNote: 'Přehled zobrazuje pouze to, co již bylo staženo.',
    staleNote: 'Žádné stahování zatím neuspělo — přehled zobrazuje pouze to, co již je v úložišti.',
    since: 'Od {date}',
    lastGood: 'Poslední úspěšné stažení: {date}',
    neverGood: 'Žádné stahování zatím neuspělo',
    serverAnswer: 'Odpověď serveru: {detail}',
    repair: 'Opravit přihlašovací údaje',
    problem: {
      auth: {
        title: 'Server odmítl přihlašovací údaje',
        action: 'Heslo aplikace mohlo vypršet nebo být zneplatněno: zadejte nové.',
      },
      tls: {
        title: 'Zabezpečené připojení není možné',
        action: 'Certifikát nebo šifrování serveru nejsou přijaty: zkontrolujte server a port.',
      },
      quota: {
        title: 'Poskytovatel omezuje připojení',
        action: 'Příliš mnoho připojení nebo dosažena kvóta: další stahování to zkusí znovu samo.',
      },
      mailbox: {
        title: 'Složka na serveru nenalezena',
        action:
          'Stahovaná složka neexistuje (nebo již neexistuje): zkontrolujte její název v pokročilém nastavení.',
      },
      network: {
        title: 'Poštovní server je nedostupný',
        action: 'Zkontrolujte připojení počítače k internetu; další stahování to zkusí znovu.',
      },
      unknown: {
        title: 'Stahování selhalo',
        action: 'Příčinu se nepodařilo zjistit; další stahování to zkusí znovu.',
      },
      'never-provisioned': {
        title: 'Nebyla předána žádná schránka',
        action: 'Otevřete Voldrane, aby předal schránky do PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Čekání na poštovní program',
        action: 'Voldrane předává schránku při svém spuštění; pokud to trvá, otevřete jej.',
      },
      misconfigured: {
        title: 'Stahování je chybně nastaveno',
        action: 'Nastavení schránky je nečitelné nebo neúplné: opravte je.',
      },
      disabled: {
        title: 'Stahování vypnuto',
        action: 'Automatické stahování je v této instalaci vypnuto.',
      },
      stale: {
        title: 'Žádné nedávné stahování',
        action: 'Stahování již dlouho neuspělo, aniž by hlásilo chybu: restartujte PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agent je nedostupný',
        action: 'Jádro PRAVELON neodpovídá; tato stránka bude pokračovat sama, jakmile se vrátí.',
      },
    },
  },
  search: {
    placeholder: 'Hledat',
    resultsStatus: { one: '{n} výsledek.', few: '{n} výsledky.', other: '{n} výsledků.' },
  },
  tabs: {
    review: 'Přehled',
    messages: 'Zprávy',
    threads: 'Vlákna',
    digests: 'Souhrny',
    report: 'Hlášení',
    validation: 'Schvalování',
    pendingCount: 'Čeká: {n}',
  },
  errors: {
    delai:
      'Pravelon odpovídá příliš dlouho: schránka je velká a výpočet se nepodařilo dokončit. Chvíli počkejte a zkuste to znovu — nic nebylo ztraceno.',
    'agent-arrete':
      'Jádro Pravelon již neodpovídá: zastavilo se nebo se restartuje. Zavřete a znovu otevřete Pravelon z Voldrane; pokud problém přetrvává, ukončete a znovu spusťte Voldrane.',
    'session-expiree':
      'Vaše relace vypršela. Pro pokračování se znovu přihlaste: nic nebylo změněno.',
    'acces-revoque':
      'Váš přístup k Pravelon odebral správce ordinace. Obraťte se na něj, pokud se domníváte, že jde o chybu.',
    'acces-refuse':
      'Tato akce není pro váš účet nebo roli povolena (například recepce nemá přístup ke klinickému obsahu).',
    version:
      'Pravelon a jeho jádro nemají stejnou verzi. Zavřete a znovu otevřete Pravelon; pokud problém přetrvává, aktualizujte Voldrane (Nastavení › Aktualizace).',
    'compte-inconnu':
      'Tato schránka není (nebo již není) Pravelon známa: mohla být odebrána. Ve Voldrane znovu otevřete Pravelon, aby mu byla znovu předána; jinak ji přidejte znovu („Přidejte svou poštovní schránku“).',
    introuvable:
      'Tato položka již neexistuje: od zobrazení byla odstraněna, přesunuta nebo již zpracována. Znovu načtěte zobrazení.',
    'saisie-incomplete':
      'K provedení této akce chybí informace (výběr, adresa, jméno nebo podpis). Doplňte ji a zkuste to znovu.',
    'trop-volumineux':
      'Požadavek je příliš velký (příliš mnoho vybraných položek nebo příliš dlouhý text). Zmenšete výběr a zkuste to znovu.',
    'garde-fou':
      'Pravelon tento výsledek vyřadil: jedna hodnota nebyla v původní zprávě nalezena doslovně. Z bezpečnostních důvodů zůstává položka v původní verzi, bez čehokoli vymyšleného.',
    'assistance-indisponible':
      'Asistence AI nemohla odpovědět (služba nedostupná nebo nepoužitelná odpověď). Položka zůstává v původní verzi, bez AI; zkuste to později.',
    'base-occupee':
      'Databáze Pravelon je zaneprázdněna (probíhá stahování pošty). Zkuste to znovu za několik sekund.',
    disque:
      'Pravelon již nemůže zapisovat na disk (disk je plný nebo chybí oprávnění). Uvolněte místo a zkuste to znovu.',
    'reference-manquante':
      'Související položka již neexistuje (schránka nebo lékař mezitím odstraněni). Znovu načtěte Pravelon a zkuste to znovu.',
    'deja-en-cours':
      'Tato operace již probíhá. Před jejím dalším spuštěním počkejte na její dokončení.',
    'deja-decide':
      'Tato položka již byla zpracována. Chcete-li změnit rozhodnutí, nejprve ji znovu otevřete.',
    'identite-non-verifiee':
      'Identita pacienta není ověřena službou INSi: nic nebylo předáno. Ověřte identitu a zkuste to znovu.',
    'source-modifiee':
      'Původní zpráva se od zobrazení změnila: lékařská zpráva již neodpovídá. Znovu načtěte zobrazení a před potvrzením vše zkontrolujte.',
    'document-invalide':
      'Dokument k předání je neúplný (chybí povinný údaj). Nic nebylo odesláno; doplňte dokumentaci a zkuste to znovu.',
    'politique-sortie':
      'Bezpečnostní zásady instalace zakazují odesílat tato data této službě. Nic neopustilo počítač.',
    'segur-non-configure':
      'Předávání lékařských zpráv zatím není v této instalaci nastaveno (odesílatel není deklarován). Obraťte se na svou podporu.',
    'voie-indisponible':
      'Zvolený přenosový kanál není k dispozici. Nic nebylo odesláno; zkuste to později nebo se obraťte na svou podporu.',
    'adresse-illisible':
      'Pravelon nemůže najít server této adresy. Zkontrolujte adresu nebo zadejte poštovní server ručně.',
    'mailiz-psc':
      'Schránka Mailiz se otevírá přes Pro Santé Connect (karta CPS nebo e-CPS), nikoli heslem. Přihlaste se znovu přes Pro Santé Connect.',
    'mot-de-passe-requis': 'Jsou nutné adresa i heslo aplikace schránky.',
    'non-supporte': 'Tato akce není v této instalaci k dispozici.',
    'connexion-boite': 'Připojení ke schránce selhalo. Podrobnosti jsou uvedeny níže.',
    inconnu:
      'Došlo k neočekávané chybě. Zkuste to znovu; pokud se bude opakovat, její podrobnosti se zapíší do diagnostického protokolu odesílaného podpoře.',
  },
  common: {
    close: 'Zavřít',
    none: 'žádný',
    networkError: 'Agent je nedostupný. Zkontrolujte připojení a zkuste to znovu.',
    working: 'Probíhá zpracování…',
    busyTask: 'Probíhá operace',
    noticeClose: 'Zavřít oznámení',
    requestError: 'Požadavek selhal.',
    timeout: 'Žádná odpověď včas.',
    unknownAccount: 'Neznámý účet.',
    notFound: 'Položka nenalezena: mohla být odstraněna nebo přesunuta.',
    unknownUser: 'neidentifikovaný uživatel',
  },
  empty: {
    noAccount: 'Žádný účet. Nejprve spusťte stahování.',
    noResults: 'Žádné výsledky.',
    selectEntry: 'Vyberte položku vlevo, kterou chcete číst.',
    nothingToReview: 'Nic k revizi.',
    noThreads: 'Žádná vlákna.',
    nothingToValidate: 'Nic ke schválení.',
    noMessages: 'V této složce nejsou žádné zprávy.',
    loading: 'Načítání…',
    noDigests: 'Zatím žádné souhrny.',
  },
  review: {
    accountsLegend: 'Schránky v přehledu',
    excludedByGuard: {
      one: '{n} položka vyřazena pojistkou ukotvení: jedna hodnota nebyla ve zprávě nalezena.',
      few: '{n} položky vyřazeny pojistkou ukotvení: jedna hodnota nebyla ve zprávě nalezena.',
      other: '{n} položek vyřazeno pojistkou ukotvení: jedna hodnota nebyla ve zprávě nalezena.',
    },
    upToDateTitle: 'Vše je zohledněno.',
    upToDateNote: 'Nové zprávy se zde objeví při příštím stahování.',
    since: 'Od vaší poslední návštěvy, {date}.',
    countWithNew: { one: '{n} zpráva{extra}', few: '{n} zprávy{extra}', other: '{n} zpráv{extra}' },
    patients: 'Pacienti: {names}',
    newSuffix: { one: ' · {n} nová', few: ' · {n} nové', other: ' · {n} nových' },
  },
  decisions: {
    acknowledged: {
      label: 'Zohledněno',
      hint: 'Přečteno; položka se vrátí, pokud přijde nová zpráva.',
    },
    kept: {
      label: 'Ponechat',
      hint: 'Položka zůstává v přehledu.',
    },
    archived: {
      label: 'Archivovat',
      hint: 'Vyjmout položku z přehledu a uložit ji.',
    },
    deleted: {
      label: 'Odstranit',
      hint: 'Trvale odebrat položku z přehledu.',
      confirm: 'Potvrdit: trvale odebrat',
    },
    validatedOn: 'Schváleno {date}',
    reopenedTail: {
      one: ' — znovu otevřeno {n} zprávou',
      few: ' — znovu otevřeno {n} zprávami',
      other: ' — znovu otevřeno {n} zprávami',
    },
    unchangedTail: ' — od té doby nic nového',
  },
  attentionReasons: {
    'to-verify': {
      one: '{n} bod k ověření',
      few: '{n} body k ověření',
      other: '{n} bodů k ověření',
    },
    decisive: {
      one: '{n} rozhodující položka',
      few: '{n} rozhodující položky',
      other: '{n} rozhodujících položek',
    },
    actionable: 'k vyřízení',
    unresolved: 'dokumentace neurčena',
    fresh: { one: '{n} nová', few: '{n} nové', other: '{n} nových' },
    omitted: { one: '{n} sbalený bod', few: '{n} sbalené body', other: '{n} sbalených bodů' },
    volume: { one: '{n} zpráva', few: '{n} zprávy', other: '{n} zpráv' },
  },
  digest: {
    noneForSender: 'Žádný souhrn zatím necituje {address}.',
    synthesisTitle: 'Syntéza',
    extractive: 'doslovná extrakce',
    assisted: 'asistované shrnutí',
    extractiveNote: 'Každý bod je převzat doslovně z citované zprávy.',
    noFacts: 'Nebyl zjištěn žádný faktický údaj.',
    omitted: {
      one: '{n} nezobrazený bod',
      few: '{n} nezobrazené body',
      other: '{n} nezobrazených bodů',
    },
    toVerifyHead: 'K ověření — zdrojová zpráva',
    toVerifyMore: 'Zobrazit další body k ověření ({n})',
    sourcesHead: 'Zdroje',
    citation: 'Otevřít zdroj {n}',
    patientUnknown: 'Pacient v dokumentu není jmenován',
    translate: 'Přeložit do jazyka: {language}',
    translating: 'Překlad na této pracovní stanici… (poprvé se stahuje jazykový model)',
    machineTranslation:
      'Strojový překlad provedený na této pracovní stanici — rozhodující je původní text:',
    translateFailed:
      'Překlad se na této pracovní stanici nepodařilo provést. Zkuste to znovu; původní text zůstává zobrazen.',
    machineTranslationHestramo: 'Strojový překlad od Hestramo — rozhodující je původní text:',
  },
  message: {
    openInHostMissing:
      'Tato zpráva není na zobrazené stránce poštovního programu: mohla být přesunuta.',
    unread: 'nepřečtená',
    withAttachments: 'příloha',
    noSubject: '(bez předmětu)',
    open: 'Otevřít',
    follow: 'Sledovat',
    unfollow: 'Přestat sledovat',
    markUnread: 'Označit jako nepřečtenou',
    openInHost: 'Otevřít v poštovním programu',
    moveTo: 'Přesunout do…',
    delete: 'Odstranit',
    hostNotFound: 'Poštovní program tuto zprávu nenašel.',
    hostFailed: 'Poštovní program nemohl tuto akci provést.',
    backToDigest: 'Zpět na souhrn',
    actions: 'Akce se zprávou',
    attachmentsHead: 'Přílohy',
    unreadableAttachment: 'nečitelná bez OCR, nikdy neshrnuta',
  },
  reviewReasons: {
    'insi-unavailable': 'Služba INSi je nedostupná',
    'insi-not-found': 'Služba INSi nenalezla žádnou identitu',
    'insi-ambiguous': 'Podle INSi je možných několik identit',
    'insi-not-confirmed': 'Identita nepotvrzena službou INSi',
    'matricule-conflict': 'Číslo pojištěnce se liší od čísla vráceného INSi',
    'traits-mismatch': 'Nesouhlasné identifikační údaje',
    'traits-insufficient': 'Nedostatečné identifikační údaje',
    'entity-unclear': 'Nejistá dokumentace pacienta',
    'ocr-evidence': 'Obsah přečtený pomocí OCR',
    'multiple-hprim-attachments': 'Několik souborů HPRIM ve zprávě',
    'ins-recu': 'INS načteno z přijatého dokumentu',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Číslo pojištěnce uvedené v lékařské zprávě nepatří k identitě vrácené službou INSi.',
    traitsMismatch: 'Nesoulad v: {fields}.',
    usedNameOnly: 'Lékařská zpráva uvádí pouze užívané příjmení, porovnané s rodným příjmením.',
    birthDateImpossible: 'Datum narození uvedené v lékařské zprávě v kalendáři neexistuje.',
    traitsInsufficient: 'Porovnané údaje: {fields} — nedostatečné pro silnou shodu.',
    entityAmbiguous: 'Několik možných dokumentací: {candidates}.',
    entityNone: 'Ve zprávě nebyla rozpoznána žádná dokumentace pacienta.',
    ocrEvidence: 'Část obsahu pochází z OCR: ověřte ji podle zdroje.',
    multipleHprimAttachments:
      'Zpráva obsahuje několik souborů HPRIM: laboratorní zpráva může zahrnovat více pacientů.',
    insRecu:
      'INS pochází z dokumentu přiloženého k e-mailu, jehož odesílatel není ověřen: dokument vznikne pouze na základě vašeho potvrzení.',
  },
  traitLabels: {
    nom: 'příjmení',
    prénom: 'jméno',
    'date de naissance': 'datum narození',
    sexe: 'pohlaví',
  },
  settings: {
    title: 'Nastavení',
    close: 'Zavřít',
    declarationsHead: 'Prohlášení',
    declarationsNote: 'Jsou závazná.',
    declaredOn: 'Deklarováno {date}.',
    neverDeclared: 'Nikdy nedeklarováno — platí výchozí hodnota.',
    clientStatus: 'Stav instalace',
    status: {
      standard: 'Standardní',
      sensitive: 'Citlivá',
      isolated: 'Izolovaná',
    },
    domainSante: 'Lékařská terminologie',
    summaryConsent: 'Shrnutí napsané jádrem',
    preferencesHead: 'Předvolby',
    groupByLabel: 'Seskupení',
    groupBy: {
      entity: 'Podle dokumentace',
      sender: 'Podle odesílatele',
      thread: 'Podle vlákna',
    },
    maxPoints: 'Body na souhrn',
    language: 'Jazyk zobrazení',
    themeLabel: 'Vzhled',
    theme: {
      auto: 'Systém',
      light: 'Světlý',
      dark: 'Tmavý',
    },
    erasureHead: 'Právo na výmaz',
    erasureNote:
      'Zadejte adresu schránky, abyste vymazali vše, co o ní PRAVELON na tomto počítači uchovává.',
    eraseLabel: 'Adresa k vymazání: {address}',
    erase: 'Vymazat tuto schránku',
    erased: {
      one: 'Vymazána {n} položka.',
      few: 'Vymazány {n} položky.',
      other: 'Vymazáno {n} položek.',
    },
  },
};
