import type { Pack } from './pack.ts';

export const sk: Pack = {
  boot: {
    agentUnreachable: 'Agent je nedostupný: {message}',
    loadFailed: 'Toto zobrazenie sa nepodarilo načítať: {message}',
  },
  auth: {
    title: 'Vyžaduje sa prihlásenie',
    body: 'PRAVELON zhrnie vašu korešpondenciu: na pokračovanie sa prihláste svojou identitou Zortak.',
    button: 'Prihlásiť sa cez Zortak',
    noAccount: 'Ešte nemáte účet?',
    registerLink: 'Vytvoriť účet Zortak',
    framed:
      'Prihlásenie prebieha v samostatnej karte PRAVELON, nie v poštovom programe: otvorte v prehliadači http://127.0.0.1:7845, prihláste sa a vráťte sa sem.',
  },
  accountAdd: {
    failedTitle: 'Schránku sa nepodarilo pridať',
    title: 'Pridajte svoju poštovú schránku',
    repairTitle: 'Opraviť prihlasovacie údaje pre {address}',
    body: 'PRAVELON sťahuje poštu zo schránky na tomto počítači a nič neodosiela: žiadnu odpoveď ani správu. Prihlasovacie údaje zostávajú na tomto zariadení.',
    operatorLabel: 'Typ schránky',
    operatorStandard: 'Štandardná poštová schránka',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adresa',
    passwordLabel: 'Heslo aplikácie',
    passwordHint:
      'Vytvorené v nastaveniach zabezpečenia vašej pošty; nemusí ísť o vaše obvyklé heslo.',
    tokenLabel: 'Token Pro Santé Connect',
    tokenHint: 'Získaný prihlásením kartou CPS alebo e-CPS.',
    advanced: 'Rozšírené nastavenia',
    hostLabel: 'Server IMAP',
    hostPlaceholder: 'zistené automaticky',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Šifrovanie',
    secureAuto: 'Automaticky',
    secureYes: 'Áno (TLS)',
    secureNo: 'Nie (STARTTLS / obyčajný text)',
    mailboxLabel: 'Priečinok',
    submit: 'Otestovať a pripojiť',
    cancel: 'Zrušiť',
  },
  nav: {
    switchAccount: 'Zmeniť účet (aktuálny: {address})',
    resizeSidebar: 'Zmeniť šírku stĺpca priečinkov',
    resizeList: 'Zmeniť šírku zoznamu',
    settings: 'Nastavenia',
    settingsUndeclared: 'Nastavenia — stav inštalácie nebol nikdy deklarovaný',
    publisher: 'Vydáva CALWEND',
    noAccount: 'žiadny účet',
    skipToContent: 'Prejsť na obsah',
    unreadCount: { one: '{n} neprečítaná', few: '{n} neprečítané', other: '{n} neprečítaných' },
  },
  privacy: {
    localLabel: 'Lokálne spracovanie',
    localNote: 'Žiadne údaje neopúšťajú toto zariadenie.',
    unencryptedLabel: 'Nešifrované úložisko',
    unencryptedNote: 'Stiahnuté správy sú na tomto počítači uložené bez šifrovania úložiska.',
  },
  releve: {
    pending: 'Prebieha prvé sťahovanie…',
    lastAt: 'Pošta stiahnutá o {time}',
    failed: 'Sťahovanie pošty zlyháva',
    failedNote: 'Prehľad zobrazuje iba to, čo už bolo stiahnuté.',
    staleNote: 'Žiadne sťahovanie zatiaľ neuspelo — prehľad zobrazuje iba to, čo už je v úložisku.',
    since: 'Od {date}',
    lastGood: 'Posledné úspešné stiahnutie: {date}',
    neverGood: 'Žiadne sťahovanie zatiaľ neuspelo',
    serverAnswer: 'Odpoveď servera: {detail}',
    repair: 'Opraviť prihlasovacie údaje',
    problem: {
      auth: {
        title: 'Server odmietol prihlasovacie údaje',
        action: 'Heslo aplikácie mohlo vypršať alebo byť zrušené: zadajte nové.',
      },
      tls: {
        title: 'Zabezpečené pripojenie nie je možné',
        action: 'Certifikát alebo šifrovanie servera nie sú prijaté: skontrolujte server a port.',
      },
      quota: {
        title: 'Poskytovateľ obmedzuje pripojenia',
        action:
          'Príliš veľa pripojení alebo dosiahnutá kvóta: ďalšie sťahovanie to skúsi znova samo.',
      },
      mailbox: {
        title: 'Priečinok sa na serveri nenašiel',
        action:
          'Sťahovaný priečinok neexistuje (alebo už neexistuje): skontrolujte jeho názov v rozšírených nastaveniach.',
      },
      network: {
        title: 'Poštový server je nedostupný',
        action: 'Skontrolujte pripojenie počítača k internetu; ďalšie sťahovanie to skúsi znova.',
      },
      unknown: {
        title: 'Sťahovanie zlyhalo',
        action: 'Príčinu sa nepodarilo zistiť; ďalšie sťahovanie to skúsi znova.',
      },
      'never-provisioned': {
        title: 'Nebola odovzdaná žiadna schránka',
        action: 'Otvorte Voldrane, aby odovzdal schránky do PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Čaká sa na poštový program',
        action: 'Voldrane odovzdáva schránku pri svojom spustení; ak to trvá, otvorte ho.',
      },
      misconfigured: {
        title: 'Sťahovanie je nesprávne nastavené',
        action: 'Nastavenia schránky sú nečitateľné alebo neúplné: opravte ich.',
      },
      disabled: {
        title: 'Sťahovanie vypnuté',
        action: 'Automatické sťahovanie je v tejto inštalácii vypnuté.',
      },
      stale: {
        title: 'Žiadne nedávne sťahovanie',
        action: 'Sťahovanie už dlho neuspelo, hoci nehlási chybu: reštartujte PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agent je nedostupný',
        action: 'Jadro PRAVELON neodpovedá; táto stránka bude pokračovať sama, hneď ako sa vráti.',
      },
    },
  },
  search: {
    placeholder: 'Hľadať',
    resultsStatus: { one: '{n} výsledok.', few: '{n} výsledky.', other: '{n} výsledkov.' },
  },
  tabs: {
    review: 'Prehľad',
    messages: 'Správy',
    threads: 'Vlákna',
    digests: 'Súhrny',
    report: 'Hlásenie',
    validation: 'Schvaľovanie',
    pendingCount: 'Čaká: {n}',
  },
  errors: {
    delai:
      'Pravelon odpovedá príliš dlho: schránka je veľká a výpočet sa nepodarilo dokončiť. Chvíľu počkajte a skúste to znova — nič sa nestratilo.',
    'agent-arrete':
      'Jadro Pravelon už neodpovedá: zastavilo sa alebo sa reštartuje. Zatvorte a znova otvorte Pravelon z Voldrane; ak problém pretrváva, ukončite a znova spustite Voldrane.',
    'session-expiree':
      'Vaša relácia vypršala. Na pokračovanie sa znova prihláste: nič sa nezmenilo.',
    'acces-revoque':
      'Váš prístup k Pravelon odobral správca ambulancie. Obráťte sa naňho, ak sa domnievate, že ide o chybu.',
    'acces-refuse':
      'Táto akcia nie je pre váš účet alebo rolu povolená (napríklad recepcia nemá prístup ku klinickému obsahu).',
    version:
      'Pravelon a jeho jadro nemajú rovnakú verziu. Zatvorte a znova otvorte Pravelon; ak problém pretrváva, aktualizujte Voldrane (Nastavenia › Aktualizácie).',
    'compte-inconnu':
      'Táto schránka nie je (alebo už nie je) Pravelon známa: mohla byť odstránená. Vo Voldrane znova otvorte Pravelon, aby mu bola znova odovzdaná; inak ju pridajte znova („Pridajte svoju poštovú schránku“).',
    introuvable:
      'Táto položka už neexistuje: od zobrazenia bola odstránená, presunutá alebo už spracovaná. Znova načítajte zobrazenie.',
    'saisie-incomplete':
      'Na vykonanie tejto akcie chýba informácia (výber, adresa, meno alebo podpis). Doplňte ju a skúste to znova.',
    'trop-volumineux':
      'Požiadavka je príliš veľká (príliš veľa vybraných položiek alebo príliš dlhý text). Zmenšite výber a skúste to znova.',
    'garde-fou':
      'Pravelon tento výsledok vyradil: jedna hodnota sa v pôvodnej správe nenašla doslovne. Z bezpečnostných dôvodov zostáva položka v pôvodnej verzii, bez čohokoľvek vymysleného.',
    'assistance-indisponible':
      'Asistencia AI nemohla odpovedať (služba nedostupná alebo nepoužiteľná odpoveď). Položka zostáva v pôvodnej verzii, bez AI; skúste to neskôr.',
    'base-occupee':
      'Databáza Pravelon je zaneprázdnená (prebieha sťahovanie pošty). Skúste to znova o niekoľko sekúnd.',
    disque:
      'Pravelon už nemôže zapisovať na disk (disk je plný alebo chýbajú oprávnenia). Uvoľnite miesto a skúste to znova.',
    'reference-manquante':
      'Súvisiaca položka už neexistuje (schránka alebo lekár medzitým odstránení). Znova načítajte Pravelon a skúste to znova.',
    'deja-en-cours':
      'Táto operácia už prebieha. Pred jej ďalším spustením počkajte na jej dokončenie.',
    'deja-decide':
      'Táto položka už bola spracovaná. Ak chcete zmeniť rozhodnutie, najprv ju znova otvorte.',
    'identite-non-verifiee':
      'Identita pacienta nie je overená službou INSi: nič sa neodovzdalo. Overte identitu a skúste to znova.',
    'source-modifiee':
      'Pôvodná správa sa od zobrazenia zmenila: lekárska správa už nezodpovedá. Znova načítajte zobrazenie a pred potvrdením všetko skontrolujte.',
    'document-invalide':
      'Dokument na odovzdanie je neúplný (chýba povinný údaj). Nič sa neodoslalo; doplňte dokumentáciu a skúste to znova.',
    'politique-sortie':
      'Bezpečnostné zásady inštalácie zakazujú odosielať tieto údaje tejto službe. Nič neopustilo počítač.',
    'segur-non-configure':
      'Odovzdávanie lekárskych správ zatiaľ nie je v tejto inštalácii nastavené (odosielateľ nie je deklarovaný). Obráťte sa na svoju podporu.',
    'voie-indisponible':
      'Zvolený prenosový kanál nie je k dispozícii. Nič sa neodoslalo; skúste to neskôr alebo sa obráťte na svoju podporu.',
    'adresse-illisible':
      'Pravelon nemôže nájsť server tejto adresy. Skontrolujte adresu alebo zadajte poštový server ručne.',
    'mailiz-psc':
      'Schránka Mailiz sa otvára cez Pro Santé Connect (karta CPS alebo e-CPS), nie heslom. Prihláste sa znova cez Pro Santé Connect.',
    'mot-de-passe-requis': 'Sú potrebné adresa aj heslo aplikácie schránky.',
    'non-supporte': 'Táto akcia nie je v tejto inštalácii k dispozícii.',
    'connexion-boite': 'Pripojenie k schránke zlyhalo. Podrobnosti sú uvedené nižšie.',
    inconnu:
      'Vyskytla sa neočakávaná chyba. Skúste to znova; ak sa bude opakovať, jej podrobnosti sa zapíšu do diagnostického denníka odosielaného podpore.',
  },
  common: {
    close: 'Zavrieť',
    none: 'žiadny',
    networkError: 'Agent je nedostupný. Skontrolujte pripojenie a skúste to znova.',
    working: 'Prebieha spracovanie…',
    busyTask: 'Prebieha operácia',
    noticeClose: 'Zavrieť upozornenie',
    requestError: 'Požiadavka zlyhala.',
    timeout: 'Žiadna odpoveď včas.',
    unknownAccount: 'Neznámy účet.',
    notFound: 'Položka sa nenašla: mohla byť odstránená alebo presunutá.',
    unknownUser: 'neidentifikovaný používateľ',
  },
  empty: {
    noAccount: 'Žiadny účet. Najprv spustite sťahovanie.',
    noResults: 'Žiadne výsledky.',
    selectEntry: 'Vyberte položku vľavo, ktorú chcete čítať.',
    nothingToReview: 'Nič na revíziu.',
    noThreads: 'Žiadne vlákna.',
    nothingToValidate: 'Nič na schválenie.',
    noMessages: 'V tomto priečinku nie sú žiadne správy.',
    loading: 'Načítava sa…',
    noDigests: 'Zatiaľ žiadne súhrny.',
  },
  review: {
    accountsLegend: 'Schránky v prehľade',
    excludedByGuard: {
      one: '{n} položka vyradená poistkou ukotvenia: jedna hodnota sa v správe nenašla.',
      few: '{n} položky vyradené poistkou ukotvenia: jedna hodnota sa v správe nenašla.',
      other: '{n} položiek vyradených poistkou ukotvenia: jedna hodnota sa v správe nenašla.',
    },
    upToDateTitle: 'Všetko je zohľadnené.',
    upToDateNote: 'Nové správy sa tu objavia pri ďalšom sťahovaní.',
    since: 'Od vašej poslednej návštevy, {date}.',
    countWithNew: { one: '{n} správa{extra}', few: '{n} správy{extra}', other: '{n} správ{extra}' },
    patients: 'Pacienti: {names}',
    newSuffix: { one: ' · {n} nová', few: ' · {n} nové', other: ' · {n} nových' },
  },
  decisions: {
    acknowledged: {
      label: 'Zohľadnené',
      hint: 'Prečítané; položka sa vráti, ak príde nová správa.',
    },
    kept: {
      label: 'Ponechať',
      hint: 'Položka zostáva v prehľade.',
    },
    archived: {
      label: 'Archivovať',
      hint: 'Vyňať položku z prehľadu a uložiť ju.',
    },
    deleted: {
      label: 'Odstrániť',
      hint: 'Natrvalo odstrániť položku z prehľadu.',
      confirm: 'Potvrdiť: natrvalo odstrániť',
    },
    validatedOn: 'Schválené {date}',
    reopenedTail: {
      one: ' — znova otvorené {n} správou',
      few: ' — znova otvorené {n} správami',
      other: ' — znova otvorené {n} správami',
    },
    unchangedTail: ' — odvtedy nič nové',
  },
  attentionReasons: {
    'to-verify': {
      one: '{n} bod na overenie',
      few: '{n} body na overenie',
      other: '{n} bodov na overenie',
    },
    decisive: {
      one: '{n} rozhodujúca položka',
      few: '{n} rozhodujúce položky',
      other: '{n} rozhodujúcich položiek',
    },
    actionable: 'na vybavenie',
    unresolved: 'dokumentácia neurčená',
    fresh: { one: '{n} nová', few: '{n} nové', other: '{n} nových' },
    omitted: { one: '{n} zbalený bod', few: '{n} zbalené body', other: '{n} zbalených bodov' },
    volume: { one: '{n} správa', few: '{n} správy', other: '{n} správ' },
  },
  digest: {
    noneForSender: 'Žiadny súhrn zatiaľ necituje {address}.',
    synthesisTitle: 'Syntéza',
    extractive: 'doslovná extrakcia',
    assisted: 'asistované zhrnutie',
    extractiveNote: 'Každý bod je prevzatý doslovne z citovanej správy.',
    noFacts: 'Nebol zistený žiadny faktický údaj.',
    omitted: {
      one: '{n} nezobrazený bod',
      few: '{n} nezobrazené body',
      other: '{n} nezobrazených bodov',
    },
    toVerifyHead: 'Na overenie — zdrojová správa',
    toVerifyMore: 'Zobraziť ďalšie body na overenie ({n})',
    sourcesHead: 'Zdroje',
    citation: 'Otvoriť zdroj {n}',
    patientUnknown: 'Pacient v dokumente nie je menovaný',
    translate: 'Preložiť do jazyka: {language}',
    translating: 'Preklad na tejto pracovnej stanici… (prvýkrát sa sťahuje jazykový model)',
    machineTranslation:
      'Strojový preklad vykonaný na tejto pracovnej stanici — rozhodujúci je pôvodný text:',
    translateFailed:
      'Preklad sa na tejto pracovnej stanici nepodarilo vykonať. Skúste to znova; pôvodný text zostáva zobrazený.',
    machineTranslationHestramo: 'Strojový preklad od Hestramo — rozhodujúci je pôvodný text:',
  },
  message: {
    openInHostMissing:
      'Táto správa nie je na zobrazenej stránke poštového programu: mohla byť presunutá.',
    unread: 'neprečítaná',
    withAttachments: 'príloha',
    noSubject: '(bez predmetu)',
    open: 'Otvoriť',
    follow: 'Sledovať',
    unfollow: 'Prestať sledovať',
    markUnread: 'Označiť ako neprečítanú',
    openInHost: 'Otvoriť v poštovom programe',
    moveTo: 'Presunúť do…',
    delete: 'Odstrániť',
    hostNotFound: 'Poštový program túto správu nenašiel.',
    hostFailed: 'Poštový program nemohol túto akciu vykonať.',
    backToDigest: 'Späť na súhrn',
    actions: 'Akcie so správou',
    attachmentsHead: 'Prílohy',
    unreadableAttachment: 'nečitateľná bez OCR, nikdy nezhrnutá',
  },
  reviewReasons: {
    'insi-unavailable': 'Služba INSi je nedostupná',
    'insi-not-found': 'Služba INSi nenašla žiadnu identitu',
    'insi-ambiguous': 'Podľa INSi je možných niekoľko identít',
    'insi-not-confirmed': 'Identita nepotvrdená službou INSi',
    'matricule-conflict': 'Číslo poistenca sa líši od čísla vráteného INSi',
    'traits-mismatch': 'Nesúhlasné identifikačné údaje',
    'traits-insufficient': 'Nedostatočné identifikačné údaje',
    'entity-unclear': 'Neistá dokumentácia pacienta',
    'ocr-evidence': 'Obsah prečítaný pomocou OCR',
    'multiple-hprim-attachments': 'Niekoľko súborov HPRIM v správe',
    'ins-recu': 'INS načítané z prijatého dokumentu',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Číslo poistenca uvedené v lekárskej správe nepatrí k identite vrátenej službou INSi.',
    traitsMismatch: 'Nesúlad v: {fields}.',
    usedNameOnly:
      'Lekárska správa uvádza iba používané priezvisko, porovnané s rodným priezviskom.',
    birthDateImpossible: 'Dátum narodenia uvedený v lekárskej správe v kalendári neexistuje.',
    traitsInsufficient: 'Porovnané údaje: {fields} — nedostatočné na silnú zhodu.',
    entityAmbiguous: 'Niekoľko možných dokumentácií: {candidates}.',
    entityNone: 'V správe nebola rozpoznaná žiadna dokumentácia pacienta.',
    ocrEvidence: 'Časť obsahu pochádza z OCR: overte ju podľa zdroja.',
    multipleHprimAttachments:
      'Správa obsahuje niekoľko súborov HPRIM: laboratórna správa môže zahŕňať viacerých pacientov.',
    insRecu:
      'INS pochádza z dokumentu priloženého k e-mailu, ktorého odosielateľ nie je overený: dokument vznikne iba na základe vášho potvrdenia.',
  },
  traitLabels: {
    nom: 'priezvisko',
    prénom: 'meno',
    'date de naissance': 'dátum narodenia',
    sexe: 'pohlavie',
  },
  settings: {
    title: 'Nastavenia',
    close: 'Zavrieť',
    declarationsHead: 'Vyhlásenia',
    declarationsNote: 'Sú záväzné.',
    declaredOn: 'Deklarované {date}.',
    neverDeclared: 'Nikdy nedeklarované — platí predvolená hodnota.',
    clientStatus: 'Stav inštalácie',
    status: {
      standard: 'Štandardná',
      sensitive: 'Citlivá',
      isolated: 'Izolovaná',
    },
    domainSante: 'Lekárska terminológia',
    summaryConsent: 'Zhrnutie napísané jadrom',
    preferencesHead: 'Predvoľby',
    groupByLabel: 'Zoskupenie',
    groupBy: {
      entity: 'Podľa dokumentácie',
      sender: 'Podľa odosielateľa',
      thread: 'Podľa vlákna',
    },
    maxPoints: 'Body na súhrn',
    language: 'Jazyk zobrazenia',
    themeLabel: 'Vzhľad',
    theme: {
      auto: 'Systém',
      light: 'Svetlý',
      dark: 'Tmavý',
    },
    erasureHead: 'Právo na vymazanie',
    erasureNote:
      'Zadajte adresu schránky, aby ste vymazali všetko, čo o nej PRAVELON na tomto počítači uchováva.',
    eraseLabel: 'Adresa na vymazanie: {address}',
    erase: 'Vymazať túto schránku',
    erased: {
      one: 'Vymazaná {n} položka.',
      few: 'Vymazané {n} položky.',
      other: 'Vymazaných {n} položiek.',
    },
  },
};
