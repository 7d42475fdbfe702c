import type { Pack } from './pack.ts';

export const lt: Pack = {
  boot: {
    agentUnreachable: 'Agentas nepasiekiamas: {message}',
    loadFailed: 'Šio rodinio įkelti nepavyko: {message}',
  },
  auth: {
    title: 'Reikia prisijungti',
    body: 'PRAVELON glaustai apibendrina jūsų susirašinėjimą: norėdami tęsti, prisijunkite su savo Zortak tapatybe.',
    button: 'Prisijungti su Zortak',
    noAccount: 'Dar neturite paskyros?',
    registerLink: 'Sukurti Zortak paskyrą',
    framed:
      'Prisijungiama atskiroje PRAVELON kortelėje, ne pašto programoje: atverkite http://127.0.0.1:7845 naršyklėje, prisijunkite ir grįžkite čia.',
  },
  accountAdd: {
    failedTitle: 'Nepavyko pridėti dėžutės',
    title: 'Pridėkite savo pašto dėžutę',
    repairTitle: 'Taisyti {address} prisijungimo duomenis',
    body: 'PRAVELON gauna dėžutės laiškus šiame kompiuteryje ir nieko nesiunčia: nei atsakymų, nei laiškų. Prisijungimo duomenys lieka šiame įrenginyje.',
    operatorLabel: 'Dėžutės tipas',
    operatorStandard: 'Standartinė pašto dėžutė',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adresas',
    passwordLabel: 'Programos slaptažodis',
    passwordHint:
      'Sukuriamas jūsų pašto saugos nustatymuose; tai nebūtinai jūsų įprastas slaptažodis.',
    tokenLabel: 'Pro Santé Connect prieigos raktas',
    tokenHint: 'Gaunamas prisijungus CPS arba e-CPS kortele.',
    advanced: 'Išplėstiniai nustatymai',
    hostLabel: 'IMAP serveris',
    hostPlaceholder: 'aptinkama automatiškai',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Prievadas',
    secureLabel: 'Šifravimas',
    secureAuto: 'Automatiškai',
    secureYes: 'Taip (TLS)',
    secureNo: 'Ne (STARTTLS / grynasis tekstas)',
    mailboxLabel: 'Aplankas',
    submit: 'Tikrinti ir prisijungti',
    cancel: 'Atšaukti',
  },
  nav: {
    switchAccount: 'Keisti paskyrą (dabartinė: {address})',
    resizeSidebar: 'Keisti aplankų stulpelio plotį',
    resizeList: 'Keisti sąrašo plotį',
    settings: 'Nustatymai',
    settingsUndeclared: 'Nustatymai — diegimo būsena niekada nedeklaruota',
    publisher: 'Leidėjas: CALWEND',
    noAccount: 'paskyros nėra',
    skipToContent: 'Pereiti prie turinio',
    unreadCount: {
      one: '{n} neskaitytas',
      few: '{n} neskaityti',
      other: '{n} neskaitytų',
    },
  },
  privacy: {
    localLabel: 'Vietinis apdorojimas',
    localNote: 'Jokie duomenys nepalieka šio įrenginio.',
    unencryptedLabel: 'Nešifruota saugykla',
    unencryptedNote: 'Gauti laiškai saugomi šiame kompiuteryje nešifruojant saugyklos.',
  },
  releve: {
    pending: 'Vyksta pirmasis gavimas…',
    lastAt: 'Paštas gautas {time}',
    failed: 'Pašto gavimas nepavyksta',
    failedNote: 'Apžvalga rodo tik tai, kas jau buvo gauta.',
    staleNote: 'Dar nė vienas gavimas nepavyko — apžvalga rodo tik tai, kas jau yra saugykloje.',
    since: 'Nuo {date}',
    lastGood: 'Paskutinis sėkmingas gavimas: {date}',
    neverGood: 'Dar nė vienas gavimas nepavyko',
    serverAnswer: 'Serverio atsakymas: {detail}',
    repair: 'Taisyti prisijungimo duomenis',
    problem: {
      auth: {
        title: 'Serveris atmetė prisijungimo duomenis',
        action: 'Programos slaptažodis galėjo nustoti galioti arba būti atšauktas: įveskite naują.',
      },
      tls: {
        title: 'Saugus ryšys negalimas',
        action:
          'Serverio sertifikatas arba šifravimas nepriimtas: patikrinkite serverį ir prievadą.',
      },
      quota: {
        title: 'Teikėjas riboja ryšius',
        action: 'Per daug ryšių arba pasiekta kvota: kitas gavimas bandys dar kartą savaime.',
      },
      mailbox: {
        title: 'Aplankas serveryje nerastas',
        action:
          'Gaunamas aplankas neegzistuoja (nebeegzistuoja): patikrinkite jo pavadinimą išplėstiniuose nustatymuose.',
      },
      network: {
        title: 'Pašto serveris nepasiekiamas',
        action: 'Patikrinkite kompiuterio interneto ryšį; kitas gavimas bandys dar kartą.',
      },
      unknown: {
        title: 'Gavimas nepavyko',
        action: 'Priežasties nustatyti nepavyko; kitas gavimas bandys dar kartą.',
      },
      'never-provisioned': {
        title: 'Neperduota jokia dėžutė',
        action: 'Atverkite Voldrane, kad jis perduotų dėžutes PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Laukiama pašto programos',
        action: 'Voldrane perduoda dėžutę paleidimo metu; atverkite jį, jei tai užsitęsia.',
      },
      misconfigured: {
        title: 'Netinkamai sukonfigūruotas gavimas',
        action: 'Dėžutės nustatymai neperskaitomi arba nepilni: pataisykite juos.',
      },
      disabled: {
        title: 'Gavimas išjungtas',
        action: 'Automatinis gavimas šiame diegime išjungtas.',
      },
      stale: {
        title: 'Nėra naujausio gavimo',
        action:
          'Gavimas jau seniai nepavyksta, nors klaidų nepranešama: paleiskite PRAVELON iš naujo.',
      },
      'agent-unreachable': {
        title: 'Agentas nepasiekiamas',
        action: 'PRAVELON variklis neatsako; šis puslapis atsinaujins savaime, kai jis sugrįš.',
      },
    },
  },
  search: {
    placeholder: 'Ieškoti',
    resultsStatus: {
      one: '{n} rezultatas.',
      few: '{n} rezultatai.',
      other: '{n} rezultatų.',
    },
  },
  tabs: {
    review: 'Apžvalga',
    messages: 'Laiškai',
    threads: 'Gijos',
    digests: 'Santraukos',
    report: 'Ataskaita',
    validation: 'Patvirtinimas',
    pendingCount: 'Laukia: {n}',
  },
  errors: {
    delai:
      'Pravelon atsako per ilgai: dėžutė didelė ir skaičiavimo užbaigti nepavyko. Šiek tiek palaukite ir bandykite dar kartą — niekas neprarasta.',
    'agent-arrete':
      'Pravelon variklis nebeatsako: jis sustojo arba paleidžiamas iš naujo. Uždarykite ir vėl atverkite Pravelon iš Voldrane; jei tai kartojasi, išeikite iš Voldrane ir paleiskite jį iš naujo.',
    'session-expiree':
      'Jūsų seansas baigėsi. Norėdami tęsti, prisijunkite iš naujo: niekas nepakeista.',
    'acces-revoque':
      'Jūsų prieigą prie Pravelon atšaukė praktikos administratorius. Kreipkitės į jį, jei manote, kad tai klaida.',
    'acces-refuse':
      'Šis veiksmas neleidžiamas jūsų paskyrai arba vaidmeniui (pavyzdžiui, registratūra neturi prieigos prie klinikinio turinio).',
    version:
      'Pravelon ir jo variklio versijos skiriasi. Uždarykite ir vėl atverkite Pravelon; jei tai kartojasi, atnaujinkite Voldrane (Nustatymai › Naujinimai).',
    'compte-inconnu':
      'Pravelon šios dėžutės nežino (arba nebežino): galbūt ji buvo pašalinta. Voldrane programoje vėl atverkite Pravelon, kad ji būtų perduota iš naujo; kitaip pridėkite ją iš naujo („Pridėkite savo pašto dėžutę“).',
    introuvable:
      'Šis elementas nebeegzistuoja: po parodymo jis buvo ištrintas, perkeltas arba jau apdorotas. Įkelkite rodinį iš naujo.',
    'saisie-incomplete':
      'Šiam veiksmui trūksta informacijos (pasirinkimo, adreso, vardo ar parašo). Papildykite ir bandykite dar kartą.',
    'trop-volumineux':
      'Užklausa per didelė (pasirinkta per daug elementų arba tekstas per ilgas). Sumažinkite pasirinkimą ir bandykite dar kartą.',
    'garde-fou':
      'Pravelon atmetė šį rezultatą: viena reikšmė nebuvo pažodžiui rasta pradiniame laiške. Saugumo sumetimais įrašas lieka pradinės versijos, be jokių išgalvotų dalykų.',
    'assistance-indisponible':
      'DI pagalba negalėjo atsakyti (tarnyba nepasiekiama arba atsakymas netinkamas). Įrašas lieka pradinės versijos, be DI; bandykite vėliau.',
    'base-occupee':
      'Pravelon duomenų bazė užimta (vyksta pašto gavimas). Bandykite po kelių sekundžių.',
    disque:
      'Pravelon nebegali rašyti į diską (diskas pilnas arba nepakanka teisių). Atlaisvinkite vietos ir bandykite dar kartą.',
    'reference-manquante':
      'Susieto elemento nebėra (dėžutė arba gydytojas tuo metu pašalinti). Įkelkite Pravelon iš naujo ir bandykite dar kartą.',
    'deja-en-cours':
      'Šis veiksmas jau vykdomas. Palaukite, kol jis baigsis, prieš paleisdami jį vėl.',
    'deja-decide':
      'Šis įrašas jau apdorotas. Jei norite pakeisti sprendimą, pirmiausia jį vėl atverkite.',
    'identite-non-verifiee':
      'Paciento tapatybės nepatikrino INSi nuotolinė paslauga: niekas neperduota. Patikrinkite tapatybę ir bandykite dar kartą.',
    'source-modifiee':
      'Pradinis laiškas pasikeitė po parodymo: išrašas nebeatitinka. Įkelkite rodinį iš naujo ir patikrinkite prieš patvirtindami.',
    'document-invalide':
      'Perduodamas dokumentas nepilnas (trūksta privalomos informacijos). Niekas neišsiųsta; papildykite kortelę ir bandykite dar kartą.',
    'politique-sortie':
      'Diegimo saugos politika draudžia siųsti šiuos duomenis šiai tarnybai. Niekas nepaliko kompiuterio.',
    'segur-non-configure':
      'Išrašų perdavimas šiame diegime dar nesukonfigūruotas (siuntėjas nedeklaruotas). Kreipkitės į pagalbos tarnybą.',
    'voie-indisponible':
      'Pasirinktas perdavimo kanalas nepasiekiamas. Niekas neišsiųsta; bandykite vėliau arba kreipkitės į pagalbos tarnybą.',
    'adresse-illisible':
      'Pravelon neranda šio adreso serverio. Patikrinkite adresą arba nurodykite pašto serverį rankiniu būdu.',
    'mailiz-psc':
      'Mailiz dėžutė atveriama per Pro Santé Connect (CPS arba e-CPS kortele), o ne slaptažodžiu. Prisijunkite iš naujo per Pro Santé Connect.',
    'mot-de-passe-requis': 'Reikia ir dėžutės adreso, ir programos slaptažodžio.',
    'non-supporte': 'Šis veiksmas šiame diegime nepasiekiamas.',
    'connexion-boite': 'Prisijungti prie dėžutės nepavyko. Išsami informacija pateikta žemiau.',
    inconnu:
      'Įvyko netikėta klaida. Bandykite dar kartą; jei ji pasikartos, jos informacija bus įrašyta į diagnostikos žurnalą, siunčiamą pagalbos tarnybai.',
  },
  common: {
    close: 'Uždaryti',
    none: 'nėra',
    networkError: 'Agentas nepasiekiamas. Patikrinkite ryšį ir bandykite dar kartą.',
    working: 'Vykdoma…',
    busyTask: 'Vykdomas veiksmas',
    noticeClose: 'Uždaryti pranešimą',
    requestError: 'Užklausa nepavyko.',
    timeout: 'Atsakymo laiku negauta.',
    unknownAccount: 'Nežinoma paskyra.',
    notFound: 'Elementas nerastas: galbūt jis buvo ištrintas arba perkeltas.',
    unknownUser: 'nenustatytas naudotojas',
  },
  empty: {
    noAccount: 'Paskyrų nėra. Pirmiausia paleiskite gavimą.',
    noResults: 'Rezultatų nėra.',
    selectEntry: 'Pasirinkite įrašą kairėje, kad jį perskaitytumėte.',
    nothingToReview: 'Nėra ką apžvelgti.',
    noThreads: 'Gijų nėra.',
    nothingToValidate: 'Nėra ką patvirtinti.',
    noMessages: 'Šiame aplanke laiškų nėra.',
    loading: 'Įkeliama…',
    noDigests: 'Santraukų kol kas nėra.',
  },
  review: {
    accountsLegend: 'Apžvalgos dėžutės',
    excludedByGuard: {
      one: '{n} įrašą atmetė pagrindimo apsauga: viena reikšmė nerasta laiške.',
      few: '{n} įrašus atmetė pagrindimo apsauga: viena reikšmė nerasta laiške.',
      other: '{n} įrašų atmetė pagrindimo apsauga: viena reikšmė nerasta laiške.',
    },
    upToDateTitle: 'Viskas atsižvelgta.',
    upToDateNote: 'Nauji laiškai čia atsiras po kito gavimo.',
    since: 'Nuo jūsų paskutinio apsilankymo, {date}.',
    countWithNew: {
      one: '{n} laiškas{extra}',
      few: '{n} laiškai{extra}',
      other: '{n} laiškų{extra}',
    },
    patients: 'Pacientai: {names}',
    newSuffix: {
      one: ' · {n} naujas',
      few: ' · {n} nauji',
      other: ' · {n} naujų',
    },
  },
  decisions: {
    acknowledged: {
      label: 'Atsižvelgta',
      hint: 'Perskaitėte; įrašas sugrįš, jei ateis naujas laiškas.',
    },
    kept: {
      label: 'Palikti',
      hint: 'Įrašas lieka apžvalgoje.',
    },
    archived: {
      label: 'Archyvuoti',
      hint: 'Išimti įrašą iš apžvalgos ir jį archyvuoti.',
    },
    deleted: {
      label: 'Ištrinti',
      hint: 'Visam laikui pašalinti įrašą iš apžvalgos.',
      confirm: 'Patvirtinti: pašalinti visam laikui',
    },
    validatedOn: 'Patvirtinta {date}',
    reopenedTail: {
      one: ' — vėl atverta dėl {n} laiško',
      few: ' — vėl atverta dėl {n} laiškų',
      other: ' — vėl atverta dėl {n} laiškų',
    },
    unchangedTail: ' — nieko naujo nuo',
  },
  attentionReasons: {
    'to-verify': {
      one: '{n} tikrintinas punktas',
      few: '{n} tikrintini punktai',
      other: '{n} tikrintinų punktų',
    },
    decisive: {
      one: '{n} lemiamas elementas',
      few: '{n} lemiami elementai',
      other: '{n} lemiamų elementų',
    },
    actionable: 'reikia apdoroti',
    unresolved: 'kortelė nenustatyta',
    fresh: {
      one: '{n} naujas',
      few: '{n} nauji',
      other: '{n} naujų',
    },
    omitted: {
      one: '{n} suskleistas punktas',
      few: '{n} suskleisti punktai',
      other: '{n} suskleistų punktų',
    },
    volume: {
      one: '{n} laiškas',
      few: '{n} laiškai',
      other: '{n} laiškų',
    },
  },
  digest: {
    noneForSender: 'Jokia santrauka dar necituoja {address}.',
    synthesisTitle: 'Sintezė',
    extractive: 'pažodinis ištraukimas',
    assisted: 'padedamas glaudinimas',
    extractiveNote: 'Kiekvienas punktas pažodžiui paimtas iš cituojamo laiško.',
    noFacts: 'Faktinių elementų nenustatyta.',
    omitted: {
      one: '{n} punktas nerodomas',
      few: '{n} punktai nerodomi',
      other: '{n} punktų nerodoma',
    },
    toVerifyHead: 'Tikrintina — šaltinio laiškas',
    toVerifyMore: 'Rodyti kitus tikrintinus punktus ({n})',
    sourcesHead: 'Šaltiniai',
    citation: 'Atverti šaltinį {n}',
    patientUnknown: 'Pacientas dokumente neįvardytas',
    translate: 'Versti į kalbą: {language}',
    translating: 'Verčiama šioje darbo vietoje… (pirmą kartą atsisiunčiamas kalbos modelis)',
    machineTranslation:
      'Mašininis vertimas, atliktas šioje darbo vietoje — autentiškas yra originalo tekstas:',
    translateFailed:
      'Šioje darbo vietoje išversti nepavyko. Bandykite dar kartą; originalo tekstas lieka rodomas.',
    machineTranslationHestramo:
      '„Hestramo“ mašininis vertimas — autentiškas yra originalo tekstas:',
  },
  message: {
    openInHostMissing:
      'Šio laiško nėra pašto programos rodomame puslapyje: galbūt jis buvo perkeltas.',
    unread: 'neskaitytas',
    withAttachments: 'priedas',
    noSubject: '(be temos)',
    open: 'Atverti',
    follow: 'Sekti',
    unfollow: 'Nebesekti',
    markUnread: 'Pažymėti kaip neskaitytą',
    openInHost: 'Atverti pašto programoje',
    moveTo: 'Perkelti į…',
    delete: 'Ištrinti',
    hostNotFound: 'Pašto programa nerado šio laiško.',
    hostFailed: 'Pašto programa negalėjo atlikti šio veiksmo.',
    backToDigest: 'Grįžti į santrauką',
    actions: 'Veiksmai su laišku',
    attachmentsHead: 'Priedai',
    unreadableAttachment: 'neperskaitomas be OCR, niekada neapibendrinamas',
  },
  reviewReasons: {
    'insi-unavailable': 'INSi nuotolinė paslauga nepasiekiama',
    'insi-not-found': 'INSi nerado jokios tapatybės',
    'insi-ambiguous': 'Pagal INSi galimos kelios tapatybės',
    'insi-not-confirmed': 'INSi nepatvirtino tapatybės',
    'matricule-conflict': 'Registracijos numeris skiriasi nuo INSi grąžinto',
    'traits-mismatch': 'Tapatybės požymiai nesutampa',
    'traits-insufficient': 'Nepakanka tapatybės požymių',
    'entity-unclear': 'Neaiški paciento kortelė',
    'ocr-evidence': 'Turinys nuskaitytas OCR',
    'multiple-hprim-attachments': 'Laiške keli HPRIM failai',
    'ins-recu': 'INS nuskaitytas iš gauto dokumento',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Išraše nurodytas registracijos numeris nėra INSi grąžintos tapatybės numeris.',
    traitsMismatch: 'Neatitikimas: {fields}.',
    usedNameOnly: 'Išraše nurodyta tik naudojama pavardė, kuri lyginama su gimimo pavarde.',
    birthDateImpossible: 'Išraše nurodytos gimimo datos kalendoriuje nėra.',
    traitsInsufficient: 'Palyginti požymiai: {fields} — nepakanka patikimam atitikimui.',
    entityAmbiguous: 'Kelios galimos kortelės: {candidates}.',
    entityNone: 'Laiške neatpažinta jokia paciento kortelė.',
    ocrEvidence: 'Dalis turinio gauta OCR skaitymu: patikrinkite ją pagal šaltinį.',
    multipleHprimAttachments:
      'Laiške yra keli HPRIM failai: laboratorijos siunta gali apimti kelis pacientus.',
    insRecu:
      'INS paimtas iš dokumento, pridėto prie laiško, kurio siuntėjo tapatybė nepatvirtinta: dokumentas sukuriamas tik jums patvirtinus.',
  },
  traitLabels: {
    nom: 'pavardė',
    prénom: 'vardas',
    'date de naissance': 'gimimo data',
    sexe: 'lytis',
  },
  settings: {
    title: 'Nustatymai',
    close: 'Uždaryti',
    declarationsHead: 'Deklaracijos',
    declarationsNote: 'Jos įpareigoja.',
    declaredOn: 'Deklaruota {date}.',
    neverDeclared: 'Niekada nedeklaruota — taikoma numatytoji reikšmė.',
    clientStatus: 'Diegimo būsena',
    status: {
      standard: 'Standartinė',
      sensitive: 'Jautri',
      isolated: 'Izoliuota',
    },
    domainSante: 'Medicininė leksika',
    summaryConsent: 'Variklio parengta santrauka',
    preferencesHead: 'Nuostatos',
    groupByLabel: 'Grupavimas',
    groupBy: {
      entity: 'Pagal kortelę',
      sender: 'Pagal siuntėją',
      thread: 'Pagal giją',
    },
    maxPoints: 'Punktų santraukoje',
    language: 'Rodymo kalba',
    themeLabel: 'Išvaizda',
    theme: {
      auto: 'Sistema',
      light: 'Šviesi',
      dark: 'Tamsi',
    },
    erasureHead: 'Teisė į ištrynimą',
    erasureNote:
      'Įveskite dėžutės adresą, kad ištrintumėte viską, ką PRAVELON apie ją saugo šiame kompiuteryje.',
    eraseLabel: 'Ištrintinas adresas: {address}',
    erase: 'Ištrinti šią dėžutę',
    erased: {
      one: 'Ištrintas {n} elementas.',
      few: 'Ištrinti {n} elementai.',
      other: 'Ištrinta {n} elementų.',
    },
  },
};
