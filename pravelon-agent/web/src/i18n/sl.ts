import type { Pack } from './pack.ts';

export const sl: Pack = {
  boot: {
    agentUnreachable: 'Agent ni dosegljiv: {message}',
    loadFailed: 'Tega pogleda ni bilo mogoče naložiti: {message}',
  },
  auth: {
    title: 'Potrebna je prijava',
    body: 'PRAVELON povzame vašo korespondenco: za nadaljevanje se prijavite z identiteto Zortak.',
    button: 'Prijava z Zortak',
    noAccount: 'Še nimate računa?',
    registerLink: 'Ustvari račun Zortak',
    framed:
      'Prijava poteka v ločenem zavihku PRAVELON, ne v poštnem programu: v brskalniku odprite http://127.0.0.1:7845, se prijavite in se vrnite sem.',
  },
  accountAdd: {
    failedTitle: 'Predala ni bilo mogoče dodati',
    title: 'Dodajte svoj poštni predal',
    repairTitle: 'Popravite poverilnice za {address}',
    body: 'PRAVELON prenaša pošto iz predala na tem računalniku in ničesar ne pošilja: ne odgovorov ne sporočil. Poverilnice ostanejo na tej napravi.',
    operatorLabel: 'Vrsta predala',
    operatorStandard: 'Običajni poštni predal',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Naslov',
    passwordLabel: 'Geslo za aplikacijo',
    passwordHint: 'Ustvarjeno v varnostnih nastavitvah vaše pošte; ni nujno vaše običajno geslo.',
    tokenLabel: 'Žeton Pro Santé Connect',
    tokenHint: 'Pridobljen s prijavo s kartico CPS ali e-CPS.',
    advanced: 'Napredne nastavitve',
    hostLabel: 'Strežnik IMAP',
    hostPlaceholder: 'samodejno zaznano',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Vrata',
    secureLabel: 'Šifriranje',
    secureAuto: 'Samodejno',
    secureYes: 'Da (TLS)',
    secureNo: 'Ne (STARTTLS / navadno besedilo)',
    mailboxLabel: 'Mapa',
    submit: 'Preizkusi in poveži',
    cancel: 'Prekliči',
  },
  nav: {
    switchAccount: 'Zamenjaj račun (trenutni: {address})',
    resizeSidebar: 'Spremeni širino stolpca map',
    resizeList: 'Spremeni širino seznama',
    settings: 'Nastavitve',
    settingsUndeclared: 'Nastavitve — status namestitve ni bil nikoli prijavljen',
    publisher: 'Izdaja CALWEND',
    noAccount: 'ni računa',
    skipToContent: 'Preskoči na vsebino',
    unreadCount: {
      one: '{n} neprebrano',
      two: '{n} neprebrani',
      few: '{n} neprebrana',
      other: '{n} neprebranih',
    },
  },
  privacy: {
    localLabel: 'Lokalna obdelava',
    localNote: 'Noben podatek ne zapusti te naprave.',
    unencryptedLabel: 'Nešifrirana shramba',
    unencryptedNote: 'Prenesena sporočila so na tem računalniku shranjena brez šifriranja shrambe.',
  },
  releve: {
    pending: 'Prvi prenos poteka …',
    lastAt: 'Pošta prenesena ob {time}',
    failed: 'Prenos pošte ne uspeva',
    failedNote: 'Pregled prikazuje samo tisto, kar je bilo že preneseno.',
    staleNote: 'Noben prenos še ni uspel — pregled prikazuje samo tisto, kar je že v shrambi.',
    since: 'Od {date}',
    lastGood: 'Zadnji uspešen prenos: {date}',
    neverGood: 'Noben prenos še ni uspel',
    serverAnswer: 'Odgovor strežnika: {detail}',
    repair: 'Popravi poverilnice',
    problem: {
      auth: {
        title: 'Strežnik je zavrnil poverilnice',
        action: 'Geslo za aplikacijo je morda poteklo ali bilo preklicano: vnesite novo.',
      },
      tls: {
        title: 'Varna povezava ni mogoča',
        action: 'Potrdilo ali šifriranje strežnika ni sprejeto: preverite strežnik in vrata.',
      },
      quota: {
        title: 'Ponudnik omejuje povezave',
        action: 'Preveč povezav ali dosežena kvota: naslednji prenos bo poskusil znova sam.',
      },
      mailbox: {
        title: 'Mape na strežniku ni mogoče najti',
        action: 'Prenašana mapa ne obstaja (več): preverite njeno ime v naprednih nastavitvah.',
      },
      network: {
        title: 'Poštni strežnik ni dosegljiv',
        action: 'Preverite internetno povezavo računalnika; naslednji prenos bo poskusil znova.',
      },
      unknown: {
        title: 'Prenos ni uspel',
        action: 'Vzroka ni bilo mogoče ugotoviti; naslednji prenos bo poskusil znova.',
      },
      'never-provisioned': {
        title: 'Noben predal ni bil predan',
        action: 'Odprite Voldrane, da preda predale programu PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Čakanje na poštni program',
        action: 'Voldrane preda predal ob zagonu; odprite ga, če to traja.',
      },
      misconfigured: {
        title: 'Prenos je napačno nastavljen',
        action: 'Nastavitve predala so neberljive ali nepopolne: popravite jih.',
      },
      disabled: {
        title: 'Prenos je izklopljen',
        action: 'Samodejni prenos je v tej namestitvi izklopljen.',
      },
      stale: {
        title: 'Ni nedavnega prenosa',
        action: 'Prenos že dolgo ne uspe, ne da bi javil napako: znova zaženite PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agent ni dosegljiv',
        action: 'Jedro PRAVELON se ne odziva; ta stran bo nadaljevala sama, ko se vrne.',
      },
    },
  },
  search: {
    placeholder: 'Iskanje',
    resultsStatus: {
      one: '{n} rezultat.',
      two: '{n} rezultata.',
      few: '{n} rezultati.',
      other: '{n} rezultatov.',
    },
  },
  tabs: {
    review: 'Pregled',
    messages: 'Sporočila',
    threads: 'Niti',
    digests: 'Povzetki',
    report: 'Poročilo',
    validation: 'Potrjevanje',
    pendingCount: 'Čaka: {n}',
  },
  errors: {
    delai:
      'Pravelon predolgo odgovarja: predal je velik in izračuna ni bilo mogoče dokončati. Počakajte trenutek in poskusite znova — nič ni bilo izgubljeno.',
    'agent-arrete':
      'Jedro Pravelon se ne odziva več: ustavilo se je ali se znova zaganja. Zaprite in znova odprite Pravelon iz Voldrane; če težava ostane, zaprite in znova zaženite Voldrane.',
    'session-expiree':
      'Vaša seja je potekla. Za nadaljevanje se znova prijavite: nič ni bilo spremenjeno.',
    'acces-revoque':
      'Skrbnik ordinacije vam je odvzel dostop do Pravelon. Obrnite se nanj, če menite, da gre za napako.',
    'acces-refuse':
      'To dejanje za vaš račun ali vlogo ni dovoljeno (na primer sprejemna pisarna nima dostopa do klinične vsebine).',
    version:
      'Pravelon in njegovo jedro nimata iste različice. Zaprite in znova odprite Pravelon; če težava ostane, posodobite Voldrane (Nastavitve › Posodobitve).',
    'compte-inconnu':
      'Tega predala Pravelon ne pozna (več): morda je bil odstranjen. V Voldrane znova odprite Pravelon, da mu bo znova predan; sicer ga znova dodajte (»Dodajte svoj poštni predal«).',
    introuvable:
      'Ta element ne obstaja več: od prikaza je bil izbrisan, premaknjen ali že obdelan. Znova naložite pogled.',
    'saisie-incomplete':
      'Za to dejanje manjka podatek (izbor, naslov, ime ali podpis). Dopolnite ga in poskusite znova.',
    'trop-volumineux':
      'Zahteva je prevelika (preveč izbranih elementov ali predolgo besedilo). Zmanjšajte izbor in poskusite znova.',
    'garde-fou':
      'Pravelon je ta rezultat izločil: ene od vrednosti ni bilo mogoče najti dobesedno v izvirnem sporočilu. Zaradi varnosti vnos ostane v izvirni različici, brez česar koli izmišljenega.',
    'assistance-indisponible':
      'Pomoč UI ni mogla odgovoriti (storitev ni na voljo ali odgovor ni uporaben). Vnos ostane v izvirni različici, brez UI; poskusite znova pozneje.',
    'base-occupee':
      'Zbirka podatkov Pravelon je zasedena (poteka prenos pošte). Poskusite znova čez nekaj sekund.',
    disque:
      'Pravelon ne more več pisati na disk (disk je poln ali ni zadostnih pravic). Sprostite prostor in poskusite znova.',
    'reference-manquante':
      'Povezani element ne obstaja več (predal ali zdravnik je bil medtem odstranjen). Znova naložite Pravelon in poskusite znova.',
    'deja-en-cours': 'Ta operacija že poteka. Počakajte, da se konča, preden jo znova zaženete.',
    'deja-decide':
      'Ta vnos je že obdelan. Če želite spremeniti odločitev, ga najprej znova odprite.',
    'identite-non-verifiee':
      'Identitete bolnika ni preverila storitev INSi: nič ni bilo predano. Preverite identiteto in poskusite znova.',
    'source-modifiee':
      'Izvirno sporočilo se je od prikaza spremenilo: izvid se ne ujema več. Znova naložite pogled in pred potrditvijo preverite.',
    'document-invalide':
      'Dokument za predajo je nepopoln (manjka obvezen podatek). Nič ni bilo poslano; dopolnite dokumentacijo in poskusite znova.',
    'politique-sortie':
      'Varnostni pravilnik namestitve prepoveduje pošiljanje teh podatkov tej storitvi. Nič ni zapustilo računalnika.',
    'segur-non-configure':
      'Predaja izvidov v tej namestitvi še ni nastavljena (pošiljatelj ni prijavljen). Obrnite se na svojo podporo.',
    'voie-indisponible':
      'Izbrani kanal za predajo ni na voljo. Nič ni bilo poslano; poskusite znova pozneje ali se obrnite na svojo podporo.',
    'adresse-illisible':
      'Pravelon ne najde strežnika za ta naslov. Preverite naslov ali ročno vnesite poštni strežnik.',
    'mailiz-psc':
      'Predal Mailiz se odpre s Pro Santé Connect (kartica CPS ali e-CPS), ne z geslom. Znova se prijavite s Pro Santé Connect.',
    'mot-de-passe-requis': 'Potrebna sta tako naslov kot geslo za aplikacijo predala.',
    'non-supporte': 'To dejanje v tej namestitvi ni na voljo.',
    'connexion-boite': 'Povezava s predalom ni uspela. Podrobnosti so navedene spodaj.',
    inconnu:
      'Prišlo je do nepričakovane napake. Poskusite znova; če se ponovi, se njene podrobnosti zapišejo v diagnostični dnevnik, ki se pošlje podpori.',
  },
  common: {
    close: 'Zapri',
    none: 'nič',
    networkError: 'Agent ni dosegljiv. Preverite povezavo in poskusite znova.',
    working: 'Obdelava poteka …',
    busyTask: 'Operacija poteka',
    noticeClose: 'Zapri obvestilo',
    requestError: 'Zahteva ni uspela.',
    timeout: 'Ni pravočasnega odgovora.',
    unknownAccount: 'Neznan račun.',
    notFound: 'Elementa ni mogoče najti: morda je bil izbrisan ali premaknjen.',
    unknownUser: 'neidentificiran uporabnik',
  },
  empty: {
    noAccount: 'Ni računa. Najprej zaženite prenos.',
    noResults: 'Ni rezultatov.',
    selectEntry: 'Izberite vnos na levi, da ga preberete.',
    nothingToReview: 'Ničesar ni za pregled.',
    noThreads: 'Ni niti.',
    nothingToValidate: 'Ničesar ni za potrditev.',
    noMessages: 'V tej mapi ni sporočil.',
    loading: 'Nalaganje …',
    noDigests: 'Še ni povzetkov.',
  },
  review: {
    accountsLegend: 'Predali v pregledu',
    excludedByGuard: {
      one: '{n} vnos je izločila varovalka zasidranja: ene od vrednosti ni bilo mogoče najti v sporočilu.',
      two: '{n} vnosa je izločila varovalka zasidranja: ene od vrednosti ni bilo mogoče najti v sporočilu.',
      few: '{n} vnose je izločila varovalka zasidranja: ene od vrednosti ni bilo mogoče najti v sporočilu.',
      other:
        '{n} vnosov je izločila varovalka zasidranja: ene od vrednosti ni bilo mogoče najti v sporočilu.',
    },
    upToDateTitle: 'Vse je upoštevano.',
    upToDateNote: 'Nova sporočila se bodo tukaj prikazala ob naslednjem prenosu.',
    since: 'Od vašega zadnjega obiska, {date}.',
    countWithNew: {
      one: '{n} sporočilo{extra}',
      two: '{n} sporočili{extra}',
      few: '{n} sporočila{extra}',
      other: '{n} sporočil{extra}',
    },
    patients: 'Bolniki: {names}',
    newSuffix: {
      one: ' · {n} novo',
      two: ' · {n} novi',
      few: ' · {n} nova',
      other: ' · {n} novih',
    },
  },
  decisions: {
    acknowledged: {
      label: 'Upoštevano',
      hint: 'Prebrano; vnos se vrne, če prispe novo sporočilo.',
    },
    kept: {
      label: 'Obdrži',
      hint: 'Vnos ostane v pregledu.',
    },
    archived: {
      label: 'Arhiviraj',
      hint: 'Odstrani vnos iz pregleda in ga shrani.',
    },
    deleted: {
      label: 'Izbriši',
      hint: 'Vnos dokončno odstrani iz pregleda.',
      confirm: 'Potrdi: dokončno odstrani',
    },
    validatedOn: 'Potrjeno {date}',
    reopenedTail: {
      one: ' — znova odprto z {n} sporočilom',
      two: ' — znova odprto z {n} sporočiloma',
      few: ' — znova odprto s {n} sporočili',
      other: ' — znova odprto s {n} sporočili',
    },
    unchangedTail: ' — od takrat nič novega',
  },
  attentionReasons: {
    'to-verify': {
      one: '{n} točka za preverjanje',
      two: '{n} točki za preverjanje',
      few: '{n} točke za preverjanje',
      other: '{n} točk za preverjanje',
    },
    decisive: {
      one: '{n} odločilen element',
      two: '{n} odločilna elementa',
      few: '{n} odločilni elementi',
      other: '{n} odločilnih elementov',
    },
    actionable: 'za obdelavo',
    unresolved: 'dokumentacija ni prepoznana',
    fresh: { one: '{n} novo', two: '{n} novi', few: '{n} nova', other: '{n} novih' },
    omitted: {
      one: '{n} strnjena točka',
      two: '{n} strnjeni točki',
      few: '{n} strnjene točke',
      other: '{n} strnjenih točk',
    },
    volume: {
      one: '{n} sporočilo',
      two: '{n} sporočili',
      few: '{n} sporočila',
      other: '{n} sporočil',
    },
  },
  digest: {
    noneForSender: 'Noben povzetek še ne navaja {address}.',
    synthesisTitle: 'Sinteza',
    extractive: 'dobesedni izvleček',
    assisted: 'podprto povzemanje',
    extractiveNote: 'Vsaka točka je dobesedno prevzeta iz navedenega sporočila.',
    noFacts: 'Ni prepoznanega nobenega dejstva.',
    omitted: {
      one: '{n} neprikazana točka',
      two: '{n} neprikazani točki',
      few: '{n} neprikazane točke',
      other: '{n} neprikazanih točk',
    },
    toVerifyHead: 'Za preverjanje — izvorno sporočilo',
    toVerifyMore: 'Prikaži preostale točke za preverjanje ({n})',
    sourcesHead: 'Viri',
    citation: 'Odpri vir {n}',
    patientUnknown: 'Bolnik v dokumentu ni imenovan',
    translate: 'Prevedi v jezik: {language}',
    translating: 'Prevajanje na tej delovni postaji … (prvič se prenese jezikovni model)',
    machineTranslation: 'Strojni prevod, narejen na tej delovni postaji — velja izvirno besedilo:',
    translateFailed:
      'Prevoda na tej delovni postaji ni bilo mogoče narediti. Poskusite znova; izvirno besedilo ostane prikazano.',
    machineTranslationHestramo:
      'Strojni prevod, ki ga je naredil Hestramo — velja izvirno besedilo:',
  },
  message: {
    openInHostMissing:
      'Tega sporočila ni na prikazani strani poštnega programa: morda je bilo premaknjeno.',
    unread: 'neprebrano',
    withAttachments: 'priloga',
    noSubject: '(brez zadeve)',
    open: 'Odpri',
    follow: 'Spremljaj',
    unfollow: 'Ne spremljaj več',
    markUnread: 'Označi kot neprebrano',
    openInHost: 'Odpri v poštnem programu',
    moveTo: 'Premakni v …',
    delete: 'Izbriši',
    hostNotFound: 'Poštni program tega sporočila ni našel.',
    hostFailed: 'Poštni program tega dejanja ni mogel izvesti.',
    backToDigest: 'Nazaj na povzetek',
    actions: 'Dejanja s sporočilom',
    attachmentsHead: 'Priloge',
    unreadableAttachment: 'neberljivo brez OCR, nikoli povzeto',
  },
  reviewReasons: {
    'insi-unavailable': 'Storitev INSi ni na voljo',
    'insi-not-found': 'Storitev INSi ni našla nobene identitete',
    'insi-ambiguous': 'Po INSi je mogočih več identitet',
    'insi-not-confirmed': 'Identiteta ni potrjena s strani INSi',
    'matricule-conflict': 'Matična številka se razlikuje od tiste, ki jo je vrnil INSi',
    'traits-mismatch': 'Neskladni identifikacijski podatki',
    'traits-insufficient': 'Premalo identifikacijskih podatkov',
    'entity-unclear': 'Negotova dokumentacija bolnika',
    'ocr-evidence': 'Vsebina, prebrana z OCR',
    'multiple-hprim-attachments': 'Več datotek HPRIM v sporočilu',
    'ins-recu': 'INS, prebrana iz prejetega dokumenta',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Matična številka, navedena v izvidu, ne pripada identiteti, ki jo je vrnil INSi.',
    traitsMismatch: 'Neskladje pri: {fields}.',
    usedNameOnly: 'Izvid navaja le uporabljeni priimek, primerjan z rojstnim priimkom.',
    birthDateImpossible: 'Datum rojstva iz izvida v koledarju ne obstaja.',
    traitsInsufficient: 'Primerjani podatki: {fields} — premalo za močno ujemanje.',
    entityAmbiguous: 'Več možnih dokumentacij: {candidates}.',
    entityNone: 'V sporočilu ni prepoznana nobena dokumentacija bolnika.',
    ocrEvidence: 'Del vsebine izhaja iz branja z OCR: preverite ga z virom.',
    multipleHprimAttachments:
      'Sporočilo vsebuje več datotek HPRIM: laboratorijsko sporočilo lahko zajema več bolnikov.',
    insRecu:
      'INS izhaja iz dokumenta, priloženega e-pošti, katere pošiljatelj ni overjen: dokument nastane le z vašo potrditvijo.',
  },
  traitLabels: {
    nom: 'priimek',
    prénom: 'ime',
    'date de naissance': 'datum rojstva',
    sexe: 'spol',
  },
  settings: {
    title: 'Nastavitve',
    close: 'Zapri',
    declarationsHead: 'Izjave',
    declarationsNote: 'So zavezujoče.',
    declaredOn: 'Prijavljeno {date}.',
    neverDeclared: 'Nikoli prijavljeno — velja privzeta vrednost.',
    clientStatus: 'Status namestitve',
    status: {
      standard: 'Običajna',
      sensitive: 'Občutljiva',
      isolated: 'Izolirana',
    },
    domainSante: 'Medicinsko izrazje',
    summaryConsent: 'Povzetek, ki ga napiše jedro',
    preferencesHead: 'Nastavitve prikaza',
    groupByLabel: 'Združevanje',
    groupBy: {
      entity: 'Po dokumentaciji',
      sender: 'Po pošiljatelju',
      thread: 'Po niti',
    },
    maxPoints: 'Točke na povzetek',
    language: 'Jezik prikaza',
    themeLabel: 'Videz',
    theme: {
      auto: 'Sistem',
      light: 'Svetla',
      dark: 'Temna',
    },
    erasureHead: 'Pravica do izbrisa',
    erasureNote:
      'Vnesite naslov predala, da izbrišete vse, kar PRAVELON o njem hrani na tem računalniku.',
    eraseLabel: 'Naslov za izbris: {address}',
    erase: 'Izbriši ta predal',
    erased: {
      one: 'Izbrisan {n} element.',
      two: 'Izbrisana {n} elementa.',
      few: 'Izbrisani {n} elementi.',
      other: 'Izbrisanih {n} elementov.',
    },
  },
};
