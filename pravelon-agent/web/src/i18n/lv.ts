import type { Pack } from './pack.ts';

export const lv: Pack = {
  boot: {
    agentUnreachable: 'Aģents nav sasniedzams: {message}',
    loadFailed: 'Šo skatu neizdevās ielādēt: {message}',
  },
  auth: {
    title: 'Nepieciešama pieteikšanās',
    body: 'PRAVELON kodolīgi apkopo jūsu saraksti: lai turpinātu, piesakieties ar savu Zortak identitāti.',
    button: 'Pieteikties ar Zortak',
    noAccount: 'Vēl nav konta?',
    registerLink: 'Izveidot Zortak kontu',
    framed:
      'Pieteikšanās notiek atsevišķā PRAVELON cilnē, nevis pasta lietotnē: atveriet http://127.0.0.1:7845 savā pārlūkā, piesakieties un pēc tam atgriezieties šeit.',
  },
  accountAdd: {
    failedTitle: 'Pastkasti neizdevās pievienot',
    title: 'Pievienojiet savu pastkasti',
    repairTitle: 'Labot {address} akreditācijas datus',
    body: 'PRAVELON saņem pastkastes vēstules šajā datorā un neko nesūta: ne atbildes, ne vēstules. Akreditācijas dati paliek šajā ierīcē.',
    operatorLabel: 'Pastkastes veids',
    operatorStandard: 'Standarta pastkaste',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adrese',
    passwordLabel: 'Lietotnes parole',
    passwordHint:
      'Izveidota jūsu pasta drošības iestatījumos; tā ne vienmēr ir jūsu parastā parole.',
    tokenLabel: 'Pro Santé Connect pilnvara',
    tokenHint: 'Iegūta, piesakoties ar CPS vai e-CPS karti.',
    advanced: 'Papildu iestatījumi',
    hostLabel: 'IMAP serveris',
    hostPlaceholder: 'nosaka automātiski',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Ports',
    secureLabel: 'Šifrēšana',
    secureAuto: 'Automātiski',
    secureYes: 'Jā (TLS)',
    secureNo: 'Nē (STARTTLS / vienkāršs teksts)',
    mailboxLabel: 'Mape',
    submit: 'Pārbaudīt un pievienoties',
    cancel: 'Atcelt',
  },
  nav: {
    switchAccount: 'Mainīt kontu (pašreizējais: {address})',
    resizeSidebar: 'Mainīt mapju kolonnas platumu',
    resizeList: 'Mainīt saraksta platumu',
    settings: 'Iestatījumi',
    settingsUndeclared: 'Iestatījumi — instalācijas statuss nekad nav deklarēts',
    publisher: 'Izdevējs: CALWEND',
    noAccount: 'nav konta',
    skipToContent: 'Pāriet uz saturu',
    unreadCount: {
      zero: '{n} nelasītas',
      one: '{n} nelasīta',
      other: '{n} nelasītas',
    },
  },
  privacy: {
    localLabel: 'Lokāla apstrāde',
    localNote: 'Nekādi dati neatstāj šo ierīci.',
    unencryptedLabel: 'Nešifrēta krātuve',
    unencryptedNote: 'Saņemtās vēstules tiek glabātas šajā datorā bez krātuves šifrēšanas.',
  },
  releve: {
    pending: 'Notiek pirmā saņemšana…',
    lastAt: 'Pasts saņemts plkst. {time}',
    failed: 'Pasta saņemšana neizdodas',
    failedNote: 'Pārskats rāda tikai to, kas jau bija saņemts.',
    staleNote: 'Neviena saņemšana vēl nav izdevusies — pārskats rāda tikai to, kas jau ir krātuvē.',
    since: 'Kopš {date}',
    lastGood: 'Pēdējā veiksmīgā saņemšana: {date}',
    neverGood: 'Neviena saņemšana vēl nav izdevusies',
    serverAnswer: 'Servera atbilde: {detail}',
    repair: 'Labot akreditācijas datus',
    problem: {
      auth: {
        title: 'Serveris noraidīja akreditācijas datus',
        action: 'Lietotnes parolei, iespējams, beidzies derīgums vai tā atsaukta: ievadiet jaunu.',
      },
      tls: {
        title: 'Drošs savienojums nav iespējams',
        action: 'Servera sertifikāts vai šifrēšana netiek pieņemta: pārbaudiet serveri un portu.',
      },
      quota: {
        title: 'Pakalpojumu sniedzējs ierobežo savienojumus',
        action:
          'Pārāk daudz savienojumu vai sasniegta kvota: nākamā saņemšana mēģinās vēlreiz pati.',
      },
      mailbox: {
        title: 'Mape serverī nav atrasta',
        action: 'Saņemamā mape neeksistē (vairs): pārbaudiet tās nosaukumu papildu iestatījumos.',
      },
      network: {
        title: 'Pasta serveris nav sasniedzams',
        action: 'Pārbaudiet datora interneta savienojumu; nākamā saņemšana mēģinās vēlreiz.',
      },
      unknown: {
        title: 'Saņemšana neizdevās',
        action: 'Cēloni neizdevās noteikt; nākamā saņemšana mēģinās vēlreiz.',
      },
      'never-provisioned': {
        title: 'Nav nodota neviena pastkaste',
        action: 'Atveriet Voldrane, lai tas nodotu pastkastes PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Gaida pasta lietotni',
        action: 'Voldrane nodod pastkasti startēšanas laikā; atveriet to, ja tas ieilgst.',
      },
      misconfigured: {
        title: 'Saņemšana nepareizi konfigurēta',
        action: 'Pastkastes iestatījumi nav nolasāmi vai ir nepilnīgi: izlabojiet tos.',
      },
      disabled: {
        title: 'Saņemšana izslēgta',
        action: 'Automātiskā saņemšana šajā instalācijā ir izslēgta.',
      },
      stale: {
        title: 'Nav nesenas saņemšanas',
        action: 'Saņemšana jau ilgi neizdodas, neziņojot par kļūdu: restartējiet PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Aģents nav sasniedzams',
        action: 'PRAVELON dzinējs neatbild; šī lapa atsāksies pati, kad tas atgriezīsies.',
      },
    },
  },
  search: {
    placeholder: 'Meklēt',
    resultsStatus: {
      zero: '{n} rezultāti.',
      one: '{n} rezultāts.',
      other: '{n} rezultāti.',
    },
  },
  tabs: {
    review: 'Pārskats',
    messages: 'Vēstules',
    threads: 'Pavedieni',
    digests: 'Kopsavilkumi',
    report: 'Atskaite',
    validation: 'Apstiprināšana',
    pendingCount: 'Gaida: {n}',
  },
  errors: {
    delai:
      'Pravelon atbild pārāk ilgi: pastkaste ir liela, un aprēķinu neizdevās pabeigt. Pagaidiet brīdi un mēģiniet vēlreiz — nekas nav zaudēts.',
    'agent-arrete':
      'Pravelon dzinējs vairs neatbild: tas ir apstājies vai restartējas. Aizveriet un atkal atveriet Pravelon no Voldrane; ja tas atkārtojas, izejiet no Voldrane un palaidiet to no jauna.',
    'session-expiree':
      'Jūsu sesija ir beigusies. Lai turpinātu, piesakieties vēlreiz: nekas netika mainīts.',
    'acces-revoque':
      'Prakses administrators ir atsaucis jūsu piekļuvi Pravelon. Sazinieties ar viņu, ja uzskatāt, ka tā ir kļūda.',
    'acces-refuse':
      'Šī darbība nav atļauta jūsu kontam vai lomai (piemēram, reģistratūrai nav piekļuves klīniskajam saturam).',
    version:
      'Pravelon un tā dzinēja versijas atšķiras. Aizveriet un atkal atveriet Pravelon; ja tas atkārtojas, atjauniniet Voldrane (Iestatījumi › Atjauninājumi).',
    'compte-inconnu':
      'Pravelon šī pastkaste nav zināma (vai vairs nav zināma): iespējams, tā ir noņemta. Voldrane atkal atveriet Pravelon, lai tā tiktu nodota no jauna; pretējā gadījumā pievienojiet to vēlreiz („Pievienojiet savu pastkasti”).',
    introuvable:
      'Šis elements vairs neeksistē: kopš parādīšanas tas tika dzēsts, pārvietots vai jau apstrādāts. Ielādējiet skatu no jauna.',
    'saisie-incomplete':
      'Šai darbībai trūkst informācijas (atlases, adreses, vārda vai paraksta). Papildiniet un mēģiniet vēlreiz.',
    'trop-volumineux':
      'Pieprasījums ir pārāk liels (atlasīts pārāk daudz elementu vai pārāk garš teksts). Samaziniet atlasi un mēģiniet vēlreiz.',
    'garde-fou':
      'Pravelon atmeta šo rezultātu: kāda vērtība netika atrasta burtiski sākotnējā vēstulē. Drošības nolūkos ieraksts paliek sākotnējā versijā, bez nekā izdomāta.',
    'assistance-indisponible':
      'MI palīdzība nevarēja atbildēt (pakalpojums nav pieejams vai atbilde nav izmantojama). Ieraksts paliek sākotnējā versijā, bez MI; mēģiniet vēlāk.',
    'base-occupee':
      'Pravelon datubāze ir aizņemta (notiek pasta saņemšana). Mēģiniet vēlreiz pēc dažām sekundēm.',
    disque:
      'Pravelon vairs nevar rakstīt diskā (disks ir pilns vai nepietiek tiesību). Atbrīvojiet vietu un mēģiniet vēlreiz.',
    'reference-manquante':
      'Saistīts elements vairs neeksistē (pastkaste vai ārsts tikmēr noņemts). Ielādējiet Pravelon no jauna un mēģiniet vēlreiz.',
    'deja-en-cours': 'Šī darbība jau notiek. Pagaidiet, līdz tā beidzas, pirms to sākat vēlreiz.',
    'deja-decide':
      'Šis ieraksts jau ir apstrādāts. Ja vēlaties mainīt lēmumu, vispirms atveriet to no jauna.',
    'identite-non-verifiee':
      'Pacienta identitāti nav pārbaudījis INSi e-pakalpojums: nekas netika nodots. Pārbaudiet identitāti un mēģiniet vēlreiz.',
    'source-modifiee':
      'Sākotnējā vēstule kopš parādīšanas ir mainījusies: izraksts vairs neatbilst. Ielādējiet skatu no jauna un pārbaudiet pirms apstiprināšanas.',
    'document-invalide':
      'Nododamais dokuments ir nepilnīgs (trūkst obligātas informācijas). Nekas netika nosūtīts; papildiniet karti un mēģiniet vēlreiz.',
    'politique-sortie':
      'Instalācijas drošības politika aizliedz sūtīt šos datus šim pakalpojumam. Nekas neatstāja datoru.',
    'segur-non-configure':
      'Izrakstu nodošana šajā instalācijā vēl nav konfigurēta (sūtītājs nav deklarēts). Sazinieties ar atbalsta dienestu.',
    'voie-indisponible':
      'Izvēlētais nodošanas kanāls nav pieejams. Nekas netika nosūtīts; mēģiniet vēlāk vai sazinieties ar atbalsta dienestu.',
    'adresse-illisible':
      'Pravelon neatrod šīs adreses serveri. Pārbaudiet adresi vai norādiet pasta serveri manuāli.',
    'mailiz-psc':
      'Mailiz pastkaste tiek atvērta ar Pro Santé Connect (CPS vai e-CPS karti), nevis ar paroli. Piesakieties vēlreiz ar Pro Santé Connect.',
    'mot-de-passe-requis': 'Nepieciešama gan pastkastes adrese, gan lietotnes parole.',
    'non-supporte': 'Šī darbība šajā instalācijā nav pieejama.',
    'connexion-boite': 'Savienojums ar pastkasti neizdevās. Sīkāka informācija ir norādīta zemāk.',
    inconnu:
      'Radās neparedzēta kļūda. Mēģiniet vēlreiz; ja tā atkārtojas, tās informācija tiek ierakstīta diagnostikas žurnālā, kas tiek nosūtīts atbalsta dienestam.',
  },
  common: {
    close: 'Aizvērt',
    none: 'nav',
    networkError: 'Aģents nav sasniedzams. Pārbaudiet savienojumu un mēģiniet vēlreiz.',
    working: 'Notiek darbs…',
    busyTask: 'Notiek darbība',
    noticeClose: 'Aizvērt paziņojumu',
    requestError: 'Pieprasījums neizdevās.',
    timeout: 'Atbilde netika saņemta laikā.',
    unknownAccount: 'Nezināms konts.',
    notFound: 'Elements nav atrasts: iespējams, tas ir dzēsts vai pārvietots.',
    unknownUser: 'neidentificēts lietotājs',
  },
  empty: {
    noAccount: 'Nav kontu. Vispirms palaidiet saņemšanu.',
    noResults: 'Nav rezultātu.',
    selectEntry: 'Izvēlieties ierakstu kreisajā pusē, lai to lasītu.',
    nothingToReview: 'Nav ko pārskatīt.',
    noThreads: 'Nav pavedienu.',
    nothingToValidate: 'Nav ko apstiprināt.',
    noMessages: 'Šajā mapē nav vēstuļu.',
    loading: 'Ielādē…',
    noDigests: 'Kopsavilkumu pagaidām nav.',
  },
  review: {
    accountsLegend: 'Pārskata pastkastes',
    excludedByGuard: {
      zero: '{n} ierakstus atmeta pamatojuma aizsardzība: kāda vērtība netika atrasta vēstulē.',
      one: '{n} ierakstu atmeta pamatojuma aizsardzība: kāda vērtība netika atrasta vēstulē.',
      other: '{n} ierakstus atmeta pamatojuma aizsardzība: kāda vērtība netika atrasta vēstulē.',
    },
    upToDateTitle: 'Viss ir ņemts vērā.',
    upToDateNote: 'Jaunās vēstules šeit parādīsies pēc nākamās saņemšanas.',
    since: 'Kopš jūsu pēdējā apmeklējuma, {date}.',
    countWithNew: {
      zero: '{n} vēstules{extra}',
      one: '{n} vēstule{extra}',
      other: '{n} vēstules{extra}',
    },
    patients: 'Pacienti: {names}',
    newSuffix: {
      zero: ' · {n} jaunas',
      one: ' · {n} jauna',
      other: ' · {n} jaunas',
    },
  },
  decisions: {
    acknowledged: {
      label: 'Ņemts vērā',
      hint: 'Jūs to izlasījāt; ieraksts atgriezīsies, ja pienāks jauna vēstule.',
    },
    kept: {
      label: 'Paturēt',
      hint: 'Ieraksts paliek pārskatā.',
    },
    archived: {
      label: 'Arhivēt',
      hint: 'Izņemt ierakstu no pārskata un arhivēt to.',
    },
    deleted: {
      label: 'Dzēst',
      hint: 'Neatgriezeniski noņemt ierakstu no pārskata.',
      confirm: 'Apstiprināt: noņemt neatgriezeniski',
    },
    validatedOn: 'Apstiprināts {date}',
    reopenedTail: {
      zero: ' — atkal atvērts {n} vēstuļu dēļ',
      one: ' — atkal atvērts {n} vēstules dēļ',
      other: ' — atkal atvērts {n} vēstuļu dēļ',
    },
    unchangedTail: ' — nekā jauna kopš',
  },
  attentionReasons: {
    'to-verify': {
      zero: '{n} pārbaudāmi punkti',
      one: '{n} pārbaudāms punkts',
      other: '{n} pārbaudāmi punkti',
    },
    decisive: {
      zero: '{n} izšķiroši elementi',
      one: '{n} izšķirošs elements',
      other: '{n} izšķiroši elementi',
    },
    actionable: 'jāapstrādā',
    unresolved: 'karte nav identificēta',
    fresh: {
      zero: '{n} jauni',
      one: '{n} jauns',
      other: '{n} jauni',
    },
    omitted: {
      zero: '{n} sakļauti punkti',
      one: '{n} sakļauts punkts',
      other: '{n} sakļauti punkti',
    },
    volume: {
      zero: '{n} vēstules',
      one: '{n} vēstule',
      other: '{n} vēstules',
    },
  },
  digest: {
    noneForSender: 'Neviens kopsavilkums vēl necitē {address}.',
    synthesisTitle: 'Sintēze',
    extractive: 'burtiska izvilkšana',
    assisted: 'atbalstīta saīsināšana',
    extractiveNote: 'Katrs punkts ir burtiski ņemts no citētās vēstules.',
    noFacts: 'Nav identificēts neviens faktu elements.',
    omitted: {
      zero: '{n} punkti netiek rādīti',
      one: '{n} punkts netiek rādīts',
      other: '{n} punkti netiek rādīti',
    },
    toVerifyHead: 'Jāpārbauda — avota vēstule',
    toVerifyMore: 'Rādīt pārējos {n} pārbaudāmos punktus',
    sourcesHead: 'Avoti',
    citation: 'Atvērt avotu {n}',
    patientUnknown: 'Pacients dokumentā nav nosaukts',
    translate: 'Tulkot šādā valodā: {language}',
    translating: 'Tulko šajā darbstacijā… (pirmajā reizē tiek lejupielādēts valodas modelis)',
    machineTranslation:
      'Mašīntulkojums, veikts šajā darbstacijā — noteicošais ir oriģinālais teksts:',
    translateFailed:
      'Tulkojumu šajā darbstacijā neizdevās veikt. Mēģiniet vēlreiz; oriģinālais teksts joprojām tiek rādīts.',
    machineTranslationHestramo: 'Hestramo mašīntulkojums — noteicošais ir oriģinālais teksts:',
  },
  message: {
    openInHostMissing:
      'Šīs vēstules nav pasta lietotnes parādītajā lapā: iespējams, tā ir pārvietota.',
    unread: 'nelasīta',
    withAttachments: 'pielikums',
    noSubject: '(bez temata)',
    open: 'Atvērt',
    follow: 'Sekot',
    unfollow: 'Pārtraukt sekošanu',
    markUnread: 'Atzīmēt kā nelasītu',
    openInHost: 'Atvērt pasta lietotnē',
    moveTo: 'Pārvietot uz…',
    delete: 'Dzēst',
    hostNotFound: 'Pasta lietotne neatrada šo vēstuli.',
    hostFailed: 'Pasta lietotne nevarēja veikt šo darbību.',
    backToDigest: 'Atpakaļ uz kopsavilkumu',
    actions: 'Darbības ar vēstuli',
    attachmentsHead: 'Pielikumi',
    unreadableAttachment: 'nav nolasāms bez OCR, nekad netiek apkopots',
  },
  reviewReasons: {
    'insi-unavailable': 'INSi e-pakalpojums nav pieejams',
    'insi-not-found': 'INSi neatrada nevienu identitāti',
    'insi-ambiguous': 'Pēc INSi datiem iespējamas vairākas identitātes',
    'insi-not-confirmed': 'INSi neapstiprināja identitāti',
    'matricule-conflict': 'Reģistrācijas numurs atšķiras no INSi atgrieztā',
    'traits-mismatch': 'Identitātes pazīmes nesakrīt',
    'traits-insufficient': 'Nepietiekamas identitātes pazīmes',
    'entity-unclear': 'Neskaidra pacienta karte',
    'ocr-evidence': 'Saturs nolasīts ar OCR',
    'multiple-hprim-attachments': 'Vēstulē ir vairāki HPRIM faili',
    'ins-recu': 'INS nolasīts no saņemta dokumenta',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Izrakstā minētais reģistrācijas numurs nav INSi atgrieztās identitātes numurs.',
    traitsMismatch: 'Neatbilstība: {fields}.',
    usedNameOnly:
      'Izrakstā norādīts tikai lietotais uzvārds, kas salīdzināts ar dzimšanas uzvārdu.',
    birthDateImpossible: 'Izrakstā norādītais dzimšanas datums kalendārā neeksistē.',
    traitsInsufficient: 'Salīdzinātās pazīmes: {fields} — nepietiek drošai atbilstībai.',
    entityAmbiguous: 'Vairākas iespējamās kartes: {candidates}.',
    entityNone: 'Vēstulē nav atpazīta neviena pacienta karte.',
    ocrEvidence: 'Daļa satura iegūta ar OCR nolasīšanu: pārbaudiet to pēc avota.',
    multipleHprimAttachments:
      'Vēstulē ir vairāki HPRIM faili: laboratorijas sūtījumā var būt apvienoti vairāki pacienti.',
    insRecu:
      'INS iegūts no dokumenta, kas pievienots vēstulei, kuras sūtītājs nav autentificēts: dokuments tiek izveidots tikai pēc jūsu apstiprinājuma.',
  },
  traitLabels: {
    nom: 'uzvārds',
    prénom: 'vārds',
    'date de naissance': 'dzimšanas datums',
    sexe: 'dzimums',
  },
  settings: {
    title: 'Iestatījumi',
    close: 'Aizvērt',
    declarationsHead: 'Deklarācijas',
    declarationsNote: 'Tās ir saistošas.',
    declaredOn: 'Deklarēts {date}.',
    neverDeclared: 'Nekad nav deklarēts — tiek lietota noklusējuma vērtība.',
    clientStatus: 'Instalācijas statuss',
    status: {
      standard: 'Standarta',
      sensitive: 'Sensitīvs',
      isolated: 'Izolēts',
    },
    domainSante: 'Medicīniskā leksika',
    summaryConsent: 'Dzinēja sagatavots kopsavilkums',
    preferencesHead: 'Preferences',
    groupByLabel: 'Grupēšana',
    groupBy: {
      entity: 'Pēc kartes',
      sender: 'Pēc sūtītāja',
      thread: 'Pēc pavediena',
    },
    maxPoints: 'Punkti kopsavilkumā',
    language: 'Attēlojuma valoda',
    themeLabel: 'Izskats',
    theme: {
      auto: 'Sistēmas',
      light: 'Gaišs',
      dark: 'Tumšs',
    },
    erasureHead: 'Tiesības uz dzēšanu',
    erasureNote:
      'Ievadiet pastkastes adresi, lai dzēstu visu, ko PRAVELON par to glabā šajā datorā.',
    eraseLabel: 'Dzēšamā adrese: {address}',
    erase: 'Dzēst šo pastkasti',
    erased: {
      zero: 'Dzēsti {n} elementi.',
      one: 'Dzēsts {n} elements.',
      other: 'Dzēsti {n} elementi.',
    },
  },
};
