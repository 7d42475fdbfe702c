/** Estonian: the same keys and placeholders as the French pack. */

import type { Pack } from './pack.ts';

export const et: Pack = {
  boot: {
    agentUnreachable: 'Agent pole kättesaadav: {message}',
    loadFailed: 'Seda vaadet ei õnnestunud laadida: {message}',
  },
  auth: {
    title: 'Nõutav on sisselogimine',
    body: 'PRAVELON teeb teie kirjavahetusest kokkuvõtte: jätkamiseks logige sisse oma Zortaki identiteediga.',
    button: 'Logi sisse Zortakiga',
    noAccount: 'Kas teil pole veel kontot?',
    registerLink: 'Loo Zortaki konto',
    framed:
      'Sisselogimine toimub eraldi avatud PRAVELONi vahekaardil, mitte postiprogrammis: avage oma brauseris http://127.0.0.1:7845, logige sisse ja naaske seejärel siia.',
  },
  accountAdd: {
    failedTitle: 'Postkasti ei õnnestunud lisada',
    title: 'Lisage oma postkast',
    repairTitle: 'Paranda tunnused: {address}',
    body: 'PRAVELON toob postkasti selles tööjaamas ega saada midagi: ei vastuseid ega kirju. Tunnused jäävad sellesse seadmesse.',
    operatorLabel: 'Postkasti tüüp',
    operatorStandard: 'Tavaline postkast',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Aadress',
    passwordLabel: 'Rakenduse parool',
    passwordHint:
      'Luuakse teie postiteenuse turvaseadetes; see ei pruugi olla teie tavaline parool.',
    tokenLabel: 'Pro Santé Connecti tõend',
    tokenHint: 'Saadakse CPS- või e-CPS-kaardiga sisselogimisel.',
    advanced: 'Täpsemad seaded',
    hostLabel: 'IMAP-server',
    hostPlaceholder: 'tuvastatakse automaatselt',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Krüptimine',
    secureAuto: 'Automaatne',
    secureYes: 'Jah (TLS)',
    secureNo: 'Ei (STARTTLS / lihttekst)',
    mailboxLabel: 'Kaust',
    submit: 'Testi ja ühenda',
    cancel: 'Loobu',
  },
  nav: {
    switchAccount: 'Vaheta kontot (praegune: {address})',
    resizeSidebar: 'Muuda kaustaveeru laiust',
    resizeList: 'Muuda loendi laiust',
    settings: 'Seaded',
    settingsUndeclared: 'Seaded — paigalduse olekut pole kunagi deklareeritud',
    publisher: 'Väljaandja: CALWEND',
    noAccount: 'konto puudub',
    skipToContent: 'Mine sisu juurde',
    unreadCount: { one: '{n} lugemata', other: '{n} lugemata' },
  },
  privacy: {
    localLabel: 'Kohalik töötlus',
    localNote: 'Ükski andmeühik ei lahku sellest seadmest.',
    unencryptedLabel: 'Krüptimata andmehoidla',
    unencryptedNote: 'Toodud kirju hoitakse selles tööjaamas ilma andmehoidla krüptimiseta.',
  },
  releve: {
    pending: 'Esimene toomine käib…',
    lastAt: 'Post toodud kell {time}',
    failed: 'Posti toomine ebaõnnestub',
    failedNote: 'Ülevaade näitab ainult seda, mis oli juba toodud.',
    staleNote:
      'Ükski toomine pole veel õnnestunud — ülevaade näitab ainult seda, mis on juba andmehoidlas.',
    since: 'Alates {date}',
    lastGood: 'Viimane õnnestunud toomine: {date}',
    neverGood: 'Ükski toomine pole veel õnnestunud',
    serverAnswer: 'Serveri vastus: {detail}',
    repair: 'Paranda tunnused',
    problem: {
      auth: {
        title: 'Server lükkas tunnused tagasi',
        action: 'Rakenduse parool võib olla aegunud või tühistatud: sisestage uus parool.',
      },
      tls: {
        title: 'Turvalist ühendust ei saa luua',
        action:
          'Serveri sertifikaati või krüptimist ei aktsepteerita: kontrollige serverit ja porti.',
      },
      quota: {
        title: 'Teenusepakkuja piirab ühendusi',
        action: 'Liiga palju ühendusi või kvoot täis: järgmine toomine proovib ise uuesti.',
      },
      mailbox: {
        title: 'Kausta serverist ei leitud',
        action: 'Toodavat kausta ei ole (enam) olemas: kontrollige selle nime täpsemates seadetes.',
      },
      network: {
        title: 'Postiserver pole kättesaadav',
        action: 'Kontrollige tööjaama internetiühendust; järgmine toomine proovib uuesti.',
      },
      unknown: {
        title: 'Toomine ebaõnnestus',
        action: 'Põhjust ei õnnestunud tuvastada; järgmine toomine proovib uuesti.',
      },
      'never-provisioned': {
        title: 'Ühtegi postkasti pole edastatud',
        action: 'Avage Voldrane, et see edastaks postkastid PRAVELONile.',
      },
      'not-reprovisioned': {
        title: 'Postiprogrammi ootamine',
        action: 'Voldrane edastab postkasti käivitumisel; avage see, kui ootamine venib.',
      },
      misconfigured: {
        title: 'Toomine on valesti seadistatud',
        action: 'Postkasti seaded on loetamatud või puudulikud: parandage need.',
      },
      disabled: {
        title: 'Toomine on välja lülitatud',
        action: 'Automaatne toomine on selles paigalduses välja lülitatud.',
      },
      stale: {
        title: 'Hiljutist toomist pole',
        action:
          'Toomine pole ammu õnnestunud, ilma et viga oleks teatatud: taaskäivitage PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agent pole kättesaadav',
        action: 'PRAVELONi mootor ei vasta; see leht jätkab iseenesest, kui mootor naaseb.',
      },
    },
  },
  search: {
    placeholder: 'Otsi',
    resultsStatus: { one: '{n} tulemus.', other: '{n} tulemust.' },
  },
  tabs: {
    review: 'Ülevaade',
    messages: 'Kirjad',
    threads: 'Lõimed',
    digests: 'Kokkuvõtted',
    report: 'Aruanne',
    validation: 'Kinnitamine',
    pendingCount: '{n} ootel',
  },
  errors: {
    delai:
      'Pravelon vastab liiga kaua: postkast on suur ja arvutust ei õnnestunud lõpetada. Oodake hetk ja proovige uuesti — midagi ei läinud kaotsi.',
    'agent-arrete':
      'Praveloni mootor ei vasta enam: see on peatunud või taaskäivitub. Sulgege Pravelon ja avage see Voldrane’ist uuesti; kui probleem püsib, sulgege Voldrane ja käivitage see uuesti.',
    'session-expiree':
      'Teie seanss on aegunud. Jätkamiseks logige uuesti sisse: midagi ei muudetud.',
    'acces-revoque':
      'Vastuvõtu administraator on teie juurdepääsu Pravelonile tühistanud. Kui peate seda veaks, võtke temaga ühendust.',
    'acces-refuse':
      'See toiming pole teie kontole või rollile lubatud (näiteks pole sekretariaadil juurdepääsu kliinilisele sisule).',
    version:
      'Pravelon ja selle mootor pole sama versiooniga. Sulgege Pravelon ja avage see uuesti; kui probleem püsib, uuendage Voldrane’i (Seaded › Uuendused).',
    'compte-inconnu':
      'Pravelon ei tunne (enam) seda postkasti: see võib olla eemaldatud. Avage Pravelon Voldrane’is uuesti, et postkast uuesti edastataks; vastasel juhul lisage see uuesti („Lisage oma postkast“).',
    introuvable:
      'Seda elementi pole enam: see on pärast kuvamist kustutatud, teisaldatud või juba töödeldud. Laadige vaade uuesti.',
    'saisie-incomplete':
      'Selle toimingu jaoks puudub teave (valik, aadress, nimi või allkiri). Täiendage ja proovige uuesti.',
    'trop-volumineux':
      'Päring on liiga suur (liiga palju valitud elemente või liiga pikk tekst). Vähendage valikut ja proovige uuesti.',
    'garde-fou':
      'Pravelon jättis selle tulemuse kõrvale: üks väärtus ei esinenud algses kirjas sõna-sõnalt. Turvalisuse huvides jääb kirje algsel kujul, ilma väljamõeldiseta.',
    'assistance-indisponible':
      'Tehisintellekti abi ei saanud vastata (teenus pole saadaval või vastus oli kasutuskõlbmatu). Kirje jääb algsel kujul, ilma tehisintellektita; proovige hiljem uuesti.',
    'base-occupee':
      'Praveloni andmebaas on hõivatud (käib posti toomine). Proovige mõne sekundi pärast uuesti.',
    disque:
      'Pravelon ei saa enam kettale kirjutada (ketas täis või õigused ebapiisavad). Vabastage ruumi ja proovige seejärel uuesti.',
    'reference-manquante':
      'Seotud elementi pole enam (postkast või raviarst vahepeal kustutatud). Laadige Pravelon uuesti ja proovige uuesti.',
    'deja-en-cours':
      'See toiming juba käib. Oodake, kuni see lõpeb, enne kui selle uuesti käivitate.',
    'deja-decide':
      'See kirje on juba töödeldud. Kui soovite otsust muuta, avage see esmalt uuesti.',
    'identite-non-verifiee':
      'INSi kaugteenus pole patsiendi isikut kontrollinud: midagi ei edastatud. Kontrollige isikut ja proovige uuesti.',
    'source-modifiee':
      'Algne kiri on pärast kuvamist muutunud: aruanne ei vasta sellele enam. Laadige vaade uuesti ja kontrollige enne kinnitamist.',
    'document-invalide':
      'Edastatav dokument on puudulik (kohustuslik teave puudub). Midagi ei saadetud; täiendage terviselugu ja proovige uuesti.',
    'politique-sortie':
      'Paigalduse turvapoliitika keelab nende andmete saatmise sellele teenusele. Midagi ei lahkunud tööjaamast.',
    'segur-non-configure':
      'Aruannete edastamine pole selles paigalduses veel seadistatud (saatja pole registreeritud). Võtke ühendust oma kasutajatoega.',
    'voie-indisponible':
      'Valitud edastusviis pole saadaval. Midagi ei saadetud; proovige hiljem uuesti või võtke ühendust oma kasutajatoega.',
    'adresse-illisible':
      'Pravelon ei leia selle aadressi serverit. Kontrollige aadressi või sisestage postiserver käsitsi.',
    'mailiz-psc':
      'Mailizi postkast avatakse Pro Santé Connecti kaudu (CPS- või e-CPS-kaart), mitte parooliga. Logige uuesti sisse Pro Santé Connecti kaudu.',
    'mot-de-passe-requis': 'Vaja on nii postkasti aadressi kui ka rakenduse parooli.',
    'non-supporte': 'See toiming pole selles paigalduses saadaval.',
    'connexion-boite': 'Ühendus postkastiga ebaõnnestus. Üksikasjad on allpool.',
    inconnu:
      'Tekkis ootamatu viga. Proovige uuesti; kui viga kordub, on selle üksikasjad kasutajatoele saadetavas diagnostikalogis.',
  },
  common: {
    close: 'Sulge',
    none: 'puudub',
    networkError: 'Agent pole kättesaadav. Kontrollige ühendust ja proovige uuesti.',
    working: 'Töö käib…',
    busyTask: 'Toiming käib',
    noticeClose: 'Sulge teade',
    requestError: 'Päring ebaõnnestus.',
    timeout: 'Vastust ei saadud õigel ajal.',
    unknownAccount: 'Tundmatu konto.',
    notFound: 'Elementi ei leitud: see võib olla kustutatud või teisaldatud.',
    unknownUser: 'tuvastamata kasutaja',
  },
  empty: {
    noAccount: 'Konto puudub. Käivitage esmalt toomine.',
    noResults: 'Tulemusi pole.',
    selectEntry: 'Valige vasakult kirje, et seda lugeda.',
    nothingToReview: 'Pole midagi üle vaadata.',
    noThreads: 'Lõimi pole.',
    nothingToValidate: 'Pole midagi kinnitada.',
    noMessages: 'Selles kaustas pole kirju.',
    loading: 'Laadimine…',
    noDigests: 'Kokkuvõtteid veel pole.',
  },
  review: {
    accountsLegend: 'Ülevaate postkastid',
    excludedByGuard: {
      one: '{n} kirje jäeti ankurduskontrolli tõttu kõrvale: üks väärtus ei esinenud kirjas.',
      other: '{n} kirjet jäeti ankurduskontrolli tõttu kõrvale: üks väärtus ei esinenud kirjas.',
    },
    upToDateTitle: 'Kõik on arvesse võetud.',
    upToDateNote: 'Uued kirjad ilmuvad siia järgmisel toomisel.',
    since: 'Alates teie viimasest külastusest ({date}).',
    countWithNew: { one: '{n} kiri{extra}', other: '{n} kirja{extra}' },
    patients: 'Patsiendid: {names}',
    newSuffix: { one: ' · {n} uus', other: ' · {n} uut' },
  },
  decisions: {
    acknowledged: {
      label: 'Arvesse võetud',
      hint: 'Olete lugenud; kirje naaseb, kui saabub uus kiri.',
    },
    kept: { label: 'Säilita', hint: 'Kirje jääb ülevaatesse.' },
    archived: { label: 'Arhiveeri', hint: 'Eemalda kirje ülevaatest ja arhiveeri see.' },
    deleted: {
      label: 'Kustuta',
      hint: 'Eemalda kirje ülevaatest jäädavalt.',
      confirm: 'Kinnita: eemalda jäädavalt',
    },
    validatedOn: 'Kinnitatud {date}',
    reopenedTail: {
      one: ' — uuesti avatud {n} kirja tõttu',
      other: ' — uuesti avatud {n} kirja tõttu',
    },
    unchangedTail: ' — sellest ajast pole midagi uut',
  },
  attentionReasons: {
    'to-verify': { one: '{n} kontrollitav punkt', other: '{n} kontrollitavat punkti' },
    decisive: { one: '{n} otsustav element', other: '{n} otsustavat elementi' },
    actionable: 'vajab tegutsemist',
    unresolved: 'terviselugu tuvastamata',
    fresh: { one: '{n} uus', other: '{n} uut' },
    omitted: { one: '{n} kokkupandud punkt', other: '{n} kokkupandud punkti' },
    volume: { one: '{n} kiri', other: '{n} kirja' },
  },
  digest: {
    noneForSender: 'Ükski kokkuvõte ei maini veel aadressi {address}.',
    synthesisTitle: 'Süntees',
    extractive: 'sõnasõnaline väljavõte',
    assisted: 'abistatud kokkuvõte',
    extractiveNote: 'Iga punkt on võetud sõna-sõnalt tsiteeritud kirjast.',
    noFacts: 'Faktilisi elemente ei tuvastatud.',
    omitted: { one: '{n} punkt pole kuvatud', other: '{n} punkti pole kuvatud' },
    toVerifyHead: 'Kontrollida — lähtekiri',
    toVerifyMore: 'Kuva ülejäänud {n} kontrollitavat punkti',
    sourcesHead: 'Allikad',
    citation: 'Ava allikas {n}',
    patientUnknown: 'Patsienti pole dokumendis nimetatud',
    translate: 'Tõlgi keelde: {language}',
    translating: 'Tõlkimine selles tööjaamas… (esimesel korral laaditakse keelemudel alla)',
    machineTranslation: 'Masintõlge, tehtud selles tööjaamas — määrav on algtekst:',
    translateFailed:
      'Tõlget ei õnnestunud selles tööjaamas teha. Proovige uuesti; algtekst jääb kuvatuks.',
    machineTranslationHestramo: 'Hestramo masintõlge — määrav on algtekst:',
  },
  message: {
    openInHostMissing: 'Seda kirja pole postiprogrammi kuvatud lehel: see võib olla teisaldatud.',
    unread: 'lugemata',
    withAttachments: 'manus',
    noSubject: '(teemata)',
    open: 'Ava',
    follow: 'Märgista jälgimiseks',
    unfollow: 'Eemalda jälgimismärgistus',
    markUnread: 'Märgi lugemata',
    openInHost: 'Ava postiprogrammis',
    moveTo: 'Teisalda kausta…',
    delete: 'Kustuta',
    hostNotFound: 'Postiprogramm ei leidnud seda kirja.',
    hostFailed: 'Postiprogramm ei saanud seda toimingut teha.',
    backToDigest: 'Tagasi kokkuvõtte juurde',
    actions: 'Kirja toimingud',
    attachmentsHead: 'Manused',
    unreadableAttachment: 'ilma tekstituvastuseta loetamatu, ei tehta kunagi kokkuvõtet',
  },
  reviewReasons: {
    'insi-unavailable': 'INSi kaugteenus pole saadaval',
    'insi-not-found': 'INSi ei leidnud isikut',
    'insi-ambiguous': 'INSi järgi mitu võimalikku isikut',
    'insi-not-confirmed': 'INSi ei kinnitanud isikut',
    'matricule-conflict': 'Registrinumber erineb INSi andmetest',
    'traits-mismatch': 'Vastuolulised isikuandmed',
    'traits-insufficient': 'Ebapiisavad isikuandmed',
    'entity-unclear': 'Ebakindel patsiendi terviselugu',
    'ocr-evidence': 'Sisu loeti tekstituvastusega',
    'multiple-hprim-attachments': 'Kirjas on mitu HPRIM-faili',
    'ins-recu': 'INS loeti saabunud dokumendist',
  },
  reviewReasonDetails: {
    matriculeConflict: 'Aruandes nimetatud registrinumber ei ole INSi tagastatud isiku number.',
    traitsMismatch: 'Erinevus andmetes: {fields}.',
    usedNameOnly: 'Aruanne annab ainult kasutusnime, mida võrreldi sünninimega.',
    birthDateImpossible: 'Aruande sünnikuupäeva pole kalendris olemas.',
    traitsInsufficient: 'Võrreldud andmed: {fields} — tugevaks vastavuseks ei piisa.',
    entityAmbiguous: 'Mitu võimalikku terviselugu: {candidates}.',
    entityNone: 'Kirjast ei tuvastatud ühtegi patsiendi terviselugu.',
    ocrEvidence: 'Osa sisust pärineb tekstituvastusest: kontrollige seda allikast.',
    multipleHprimAttachments:
      'Kirjas on mitu HPRIM-faili: laborikiri võib koondada mitu patsienti.',
    insRecu:
      'INS pärineb dokumendist, mis oli lisatud e-kirjale, mille saatja pole autenditud: dokumendi loob ainult teie kinnitus.',
  },
  traitLabels: {
    nom: 'perekonnanimi',
    prénom: 'eesnimi',
    'date de naissance': 'sünnikuupäev',
    sexe: 'sugu',
  },
  settings: {
    title: 'Seaded',
    close: 'Sulge',
    declarationsHead: 'Deklaratsioonid',
    declarationsNote: 'Need on siduvad.',
    declaredOn: 'Deklareeritud {date}.',
    neverDeclared: 'Pole kunagi deklareeritud — kehtib vaikeväärtus.',
    clientStatus: 'Paigalduse olek',
    status: { standard: 'Tavaline', sensitive: 'Tundlik', isolated: 'Isoleeritud' },
    domainSante: 'Meditsiiniline sõnavara',
    summaryConsent: 'Mootori koostatud kokkuvõte',
    preferencesHead: 'Eelistused',
    groupByLabel: 'Rühmitamine',
    groupBy: { entity: 'Terviseloo järgi', sender: 'Saatja järgi', thread: 'Lõime järgi' },
    maxPoints: 'Punkte kokkuvõtte kohta',
    language: 'Kuvamiskeel',
    themeLabel: 'Välimus',
    theme: { auto: 'Süsteem', light: 'Hele', dark: 'Tume' },
    erasureHead: 'Õigus andmete kustutamisele',
    erasureNote:
      'Sisestage postkasti aadress, et kustutada kõik, mida PRAVELON selle kohta selles tööjaamas hoiab.',
    eraseLabel: 'Kustutatav aadress: {address}',
    erase: 'Kustuta see postkast',
    erased: { one: '{n} element kustutatud.', other: '{n} elementi kustutatud.' },
  },
};
