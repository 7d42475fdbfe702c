/** Danish: the same keys and placeholders as the French pack. */

import type { Pack } from './pack.ts';

export const da: Pack = {
  boot: {
    agentUnreachable: 'Agenten kan ikke nås: {message}',
    loadFailed: 'Visningen kunne ikke indlæses: {message}',
  },
  auth: {
    title: 'Logon påkrævet',
    body: 'PRAVELON sammenfatter din korrespondance: log på med din Zortak-identitet for at fortsætte.',
    button: 'Log på med Zortak',
    noAccount: 'Ingen konto endnu?',
    registerLink: 'Opret en Zortak-konto',
    framed:
      'Logon sker i en separat åbnet PRAVELON-fane, ikke i mailprogrammet: åbn http://127.0.0.1:7845 i din browser, log på, og vend derefter tilbage hertil.',
  },
  accountAdd: {
    failedTitle: 'Postkassen kunne ikke tilføjes',
    title: 'Tilføj din postkasse',
    repairTitle: 'Ret loginoplysningerne for {address}',
    body: 'PRAVELON henter postkassen på denne arbejdsstation og sender intet: hverken svar eller meddelelser. Loginoplysningerne bliver på denne enhed.',
    operatorLabel: 'Type af postkasse',
    operatorStandard: 'Almindelig postkasse',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adresse',
    passwordLabel: 'App-adgangskode',
    passwordHint:
      'Oprettet i sikkerhedsindstillingerne for din mailtjeneste; det er ikke nødvendigvis din sædvanlige adgangskode.',
    tokenLabel: 'Pro Santé Connect-token',
    tokenHint: 'Fås ved at logge på med et CPS- eller e-CPS-kort.',
    advanced: 'Avancerede indstillinger',
    hostLabel: 'IMAP-server',
    hostPlaceholder: 'registreres automatisk',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Kryptering',
    secureAuto: 'Automatisk',
    secureYes: 'Ja (TLS)',
    secureNo: 'Nej (STARTTLS / klartekst)',
    mailboxLabel: 'Mappe',
    submit: 'Test og forbind',
    cancel: 'Annuller',
  },
  nav: {
    switchAccount: 'Skift konto (aktuel: {address})',
    resizeSidebar: 'Tilpas bredden på mappekolonnen',
    resizeList: 'Tilpas bredden på listen',
    settings: 'Indstillinger',
    settingsUndeclared: 'Indstillinger — installationens status er aldrig erklæret',
    publisher: 'Udgivet af CALWEND',
    noAccount: 'ingen konto',
    skipToContent: 'Gå til indholdet',
    unreadCount: { one: '{n} ulæst', other: '{n} ulæste' },
  },
  privacy: {
    localLabel: 'Lokal behandling',
    localNote: 'Ingen data forlader denne enhed.',
    unencryptedLabel: 'Ukrypteret lager',
    unencryptedNote:
      'De hentede meddelelser opbevares på denne arbejdsstation uden kryptering af lageret.',
  },
  releve: {
    pending: 'Første hentning i gang…',
    lastAt: 'Post hentet kl. {time}',
    failed: 'Hentningen af post mislykkes',
    failedNote: 'Oversigten viser kun det, der allerede var hentet.',
    staleNote:
      'Ingen hentning er lykkedes endnu — oversigten viser kun det, der allerede er i lageret.',
    since: 'Siden {date}',
    lastGood: 'Seneste vellykkede hentning: {date}',
    neverGood: 'Ingen hentning er lykkedes endnu',
    serverAnswer: 'Serverens svar: {detail}',
    repair: 'Ret loginoplysningerne',
    problem: {
      auth: {
        title: 'Loginoplysningerne blev afvist af serveren',
        action: 'App-adgangskoden er muligvis udløbet eller tilbagekaldt: angiv en ny.',
      },
      tls: {
        title: 'Sikker forbindelse er ikke mulig',
        action:
          'Serverens certifikat eller kryptering accepteres ikke: kontrollér serveren og porten.',
      },
      quota: {
        title: 'Udbyderen begrænser forbindelserne',
        action:
          'For mange forbindelser eller kvoten er nået: den næste hentning prøver igen af sig selv.',
      },
      mailbox: {
        title: 'Mappen blev ikke fundet på serveren',
        action:
          'Den hentede mappe findes ikke (længere): kontrollér dens navn i de avancerede indstillinger.',
      },
      network: {
        title: 'Mailserveren kan ikke nås',
        action: 'Kontrollér arbejdsstationens internetforbindelse; den næste hentning prøver igen.',
      },
      unknown: {
        title: 'Hentningen mislykkedes',
        action: 'Årsagen kunne ikke fastslås; den næste hentning prøver igen.',
      },
      'never-provisioned': {
        title: 'Ingen postkasse overført',
        action: 'Åbn Voldrane, så det overfører postkasserne til PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Venter på mailprogrammet',
        action: 'Voldrane overfører postkassen ved opstart; åbn det, hvis det trækker ud.',
      },
      misconfigured: {
        title: 'Hentningen er forkert konfigureret',
        action: 'Postkassens indstillinger er ulæselige eller ufuldstændige: ret dem.',
      },
      disabled: {
        title: 'Hentning slået fra',
        action: 'Automatisk hentning er slået fra i denne installation.',
      },
      stale: {
        title: 'Ingen nylig hentning',
        action: 'Hentningen er ikke lykkedes i lang tid uden at melde en fejl: genstart PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agenten kan ikke nås',
        action: 'PRAVELONs motor svarer ikke; siden fortsætter af sig selv, når den er tilbage.',
      },
    },
  },
  search: {
    placeholder: 'Søg',
    resultsStatus: { one: '{n} resultat.', other: '{n} resultater.' },
  },
  tabs: {
    review: 'Oversigt',
    messages: 'Meddelelser',
    threads: 'Tråde',
    digests: 'Sammenfatninger',
    report: 'Rapport',
    validation: 'Validering',
    pendingCount: '{n} afventer',
  },
  errors: {
    delai:
      'Pravelon er for længe om at svare: postkassen er stor, og beregningen kunne ikke gøres færdig. Vent et øjeblik, og prøv igen — intet er gået tabt.',
    'agent-arrete':
      'Pravelons motor svarer ikke længere: den er stoppet eller genstarter. Luk Pravelon, og åbn det igen fra Voldrane; hvis problemet fortsætter, så afslut og genstart Voldrane.',
    'session-expiree': 'Din session er udløbet. Log på igen for at fortsætte: intet er ændret.',
    'acces-revoque':
      'Din adgang til Pravelon er fjernet af klinikkens administrator. Kontakt administratoren, hvis du mener, at det er en fejl.',
    'acces-refuse':
      'Handlingen er ikke tilladt for din konto eller din rolle (sekretariatet har f.eks. ikke adgang til klinisk indhold).',
    version:
      'Pravelon og dets motor har ikke samme version. Luk Pravelon, og åbn det igen; hvis problemet fortsætter, så opdater Voldrane (Indstillinger › Opdateringer).',
    'compte-inconnu':
      'Postkassen er ikke (længere) kendt af Pravelon: den er muligvis fjernet. Åbn Pravelon igen i Voldrane, så den overføres igen; ellers skal du tilføje den igen (»Tilføj din postkasse«).',
    introuvable:
      'Elementet findes ikke længere: det er slettet, flyttet eller allerede behandlet, siden det blev vist. Genindlæs visningen.',
    'saisie-incomplete':
      'Der mangler en oplysning for at udføre handlingen (markering, adresse, navn eller signatur). Udfyld, og prøv igen.',
    'trop-volumineux':
      'Anmodningen er for stor (for mange markerede elementer eller for lang tekst). Begræns markeringen, og prøv igen.',
    'garde-fou':
      'Pravelon har forkastet resultatet: en værdi fandtes ikke ordret i den oprindelige meddelelse. Af sikkerhedshensyn bevares posten i sin oprindelige version uden noget opdigtet.',
    'assistance-indisponible':
      'AI-assistancen kunne ikke svare (tjenesten er utilgængelig, eller svaret var ubrugeligt). Posten bevares i sin oprindelige version uden AI; prøv igen senere.',
    'base-occupee':
      'Pravelons database er optaget (en hentning af post er i gang). Prøv igen om et par sekunder.',
    disque:
      'Pravelon kan ikke længere skrive til disken (disken er fuld eller rettighederne utilstrækkelige). Frigør plads, og prøv derefter igen.',
    'reference-manquante':
      'Et tilknyttet element findes ikke længere (postkasse eller behandler slettet i mellemtiden). Genindlæs Pravelon, og prøv igen.',
    'deja-en-cours':
      'Handlingen er allerede i gang. Vent, til den er færdig, før du starter den igen.',
    'deja-decide':
      'Posten er allerede behandlet. Genåbn den først, hvis du vil ændre beslutningen.',
    'identite-non-verifiee':
      'Patientens identitet er ikke verificeret af teletjenesten INSi: intet er overført. Kontrollér identiteten, og prøv igen.',
    'source-modifiee':
      'Den oprindelige meddelelse er ændret, siden den blev vist: rapporten svarer ikke længere til den. Genindlæs visningen, og kontrollér, før du bekræfter.',
    'document-invalide':
      'Dokumentet, der skal overføres, er ufuldstændigt (en obligatorisk oplysning mangler). Intet er sendt; udfyld journalen, og prøv igen.',
    'politique-sortie':
      'Installationens sikkerhedspolitik forbyder at sende disse data til denne tjeneste. Intet har forladt arbejdsstationen.',
    'segur-non-configure':
      'Overførslen af rapporter er endnu ikke konfigureret i denne installation (afsenderen er ikke registreret). Kontakt din support.',
    'voie-indisponible':
      'Den valgte overførselsvej er ikke tilgængelig. Intet er sendt; prøv igen senere, eller kontakt din support.',
    'adresse-illisible':
      'Pravelon kan ikke finde serveren for denne adresse. Kontrollér adressen, eller angiv mailserveren manuelt.',
    'mailiz-psc':
      'En Mailiz-postkasse åbnes via Pro Santé Connect (CPS- eller e-CPS-kort), ikke med adgangskode. Log på igen via Pro Santé Connect.',
    'mot-de-passe-requis': 'Både postkassens adresse og app-adgangskode er påkrævet.',
    'non-supporte': 'Handlingen er ikke tilgængelig i denne installation.',
    'connexion-boite': 'Forbindelsen til postkassen mislykkedes. Detaljerne står nedenfor.',
    inconnu:
      'Der opstod en uventet fejl. Prøv igen; hvis den gentager sig, er detaljerne noteret i diagnoseloggen, der sendes til supporten.',
  },
  common: {
    close: 'Luk',
    none: 'ingen',
    networkError: 'Agenten kan ikke nås. Kontrollér forbindelsen, og prøv igen.',
    working: 'Arbejder…',
    busyTask: 'Handling i gang',
    noticeClose: 'Luk notifikationen',
    requestError: 'Anmodningen mislykkedes.',
    timeout: 'Intet svar i tide.',
    unknownAccount: 'Ukendt konto.',
    notFound: 'Elementet blev ikke fundet: det er muligvis slettet eller flyttet.',
    unknownUser: 'uidentificeret bruger',
  },
  empty: {
    noAccount: 'Ingen konto. Start en hentning først.',
    noResults: 'Ingen resultater.',
    selectEntry: 'Vælg en post til venstre for at læse den.',
    nothingToReview: 'Intet at gennemgå.',
    noThreads: 'Ingen tråde.',
    nothingToValidate: 'Intet at validere.',
    noMessages: 'Ingen meddelelser i denne mappe.',
    loading: 'Indlæser…',
    noDigests: 'Ingen sammenfatninger endnu.',
  },
  review: {
    accountsLegend: 'Postkasser i oversigten',
    excludedByGuard: {
      one: '{n} post forkastet af forankringskontrollen: en værdi fandtes ikke i meddelelsen.',
      other: '{n} poster forkastet af forankringskontrollen: en værdi fandtes ikke i meddelelsen.',
    },
    upToDateTitle: 'Alt er behandlet.',
    upToDateNote: 'Nye meddelelser vises her ved næste hentning.',
    since: 'Siden dit seneste besøg, {date}.',
    countWithNew: { one: '{n} meddelelse{extra}', other: '{n} meddelelser{extra}' },
    patients: 'Patienter: {names}',
    newSuffix: { one: ' · {n} ny', other: ' · {n} nye' },
  },
  decisions: {
    acknowledged: {
      label: 'Set',
      hint: 'Du har læst; posten vender tilbage, hvis der kommer en ny meddelelse.',
    },
    kept: { label: 'Behold', hint: 'Posten bliver i oversigten.' },
    archived: { label: 'Arkivér', hint: 'Tag posten ud af oversigten, og arkivér den.' },
    deleted: {
      label: 'Slet',
      hint: 'Fjern posten fra oversigten for altid.',
      confirm: 'Bekræft: fjern for altid',
    },
    validatedOn: 'Valideret {date}',
    reopenedTail: {
      one: ' — genåbnet af {n} meddelelse',
      other: ' — genåbnet af {n} meddelelser',
    },
    unchangedTail: ' — intet nyt siden',
  },
  attentionReasons: {
    'to-verify': { one: '{n} punkt at kontrollere', other: '{n} punkter at kontrollere' },
    decisive: { one: '{n} afgørende element', other: '{n} afgørende elementer' },
    actionable: 'skal behandles',
    unresolved: 'journal ikke identificeret',
    fresh: { one: '{n} ny', other: '{n} nye' },
    omitted: { one: '{n} sammenfoldet punkt', other: '{n} sammenfoldede punkter' },
    volume: { one: '{n} meddelelse', other: '{n} meddelelser' },
  },
  digest: {
    noneForSender: 'Ingen sammenfatning nævner {address} endnu.',
    synthesisTitle: 'Syntese',
    extractive: 'ordret uddrag',
    assisted: 'assisteret sammenfatning',
    extractiveNote: 'Hvert punkt er gengivet ordret fra den citerede meddelelse.',
    noFacts: 'Ingen faktuelle elementer fundet.',
    omitted: { one: '{n} punkt vises ikke', other: '{n} punkter vises ikke' },
    toVerifyHead: 'Skal kontrolleres — kildemeddelelse',
    toVerifyMore: 'Vis de {n} andre punkter, der skal kontrolleres',
    sourcesHead: 'Kilder',
    citation: 'Åbn kilde {n}',
    patientUnknown: 'Patienten er ikke nævnt i dokumentet',
    translate: 'Oversæt til {language}',
    translating: 'Oversætter på denne arbejdsstation… (første gang downloades sprogmodellen)',
    machineTranslation:
      'Maskinoversættelse udført på denne arbejdsstation — originalteksten er gældende:',
    translateFailed:
      'Oversættelsen kunne ikke udføres på denne arbejdsstation. Prøv igen; originalteksten vises fortsat.',
    machineTranslationHestramo: 'Maskinoversættelse ved Hestramo — originalteksten er gældende:',
  },
  message: {
    openInHostMissing:
      'Meddelelsen er ikke på den viste side i mailprogrammet: den er muligvis flyttet.',
    unread: 'ulæst',
    withAttachments: 'vedhæftning',
    noSubject: '(intet emne)',
    open: 'Åbn',
    follow: 'Markér til opfølgning',
    unfollow: 'Fjern opfølgningsmarkering',
    markUnread: 'Markér som ulæst',
    openInHost: 'Åbn i mailprogrammet',
    moveTo: 'Flyt til…',
    delete: 'Slet',
    hostNotFound: 'Mailprogrammet fandt ikke meddelelsen.',
    hostFailed: 'Mailprogrammet kunne ikke udføre handlingen.',
    backToDigest: 'Tilbage til sammenfatningen',
    actions: 'Handlinger for meddelelsen',
    attachmentsHead: 'Vedhæftninger',
    unreadableAttachment: 'ulæselig uden OCR, sammenfattes aldrig',
  },
  reviewReasons: {
    'insi-unavailable': 'Teletjenesten INSi er utilgængelig',
    'insi-not-found': 'INSi fandt ingen identitet',
    'insi-ambiguous': 'Flere mulige identiteter ifølge INSi',
    'insi-not-confirmed': 'Identiteten er ikke bekræftet af INSi',
    'matricule-conflict': 'Registreringsnummeret afviger fra INSi',
    'traits-mismatch': 'Modstridende identitetsoplysninger',
    'traits-insufficient': 'Utilstrækkelige identitetsoplysninger',
    'entity-unclear': 'Usikker patientjournal',
    'ocr-evidence': 'Indhold læst med OCR',
    'multiple-hprim-attachments': 'Flere HPRIM-filer i meddelelsen',
    'ins-recu': 'INS læst i et modtaget dokument',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Registreringsnummeret i rapporten er ikke det samme som i identiteten, INSi returnerede.',
    traitsMismatch: 'Uoverensstemmelse i: {fields}.',
    usedNameOnly: 'Rapporten angiver kun det anvendte navn, sammenlignet med fødselsnavnet.',
    birthDateImpossible: 'Fødselsdatoen i rapporten findes ikke i kalenderen.',
    traitsInsufficient:
      'Sammenlignede oplysninger: {fields} — ikke nok til en stærk overensstemmelse.',
    entityAmbiguous: 'Flere mulige journaler: {candidates}.',
    entityNone: 'Ingen patientjournal genkendt i meddelelsen.',
    ocrEvidence: 'En del af indholdet stammer fra OCR-læsning: kontrollér det i kilden.',
    multipleHprimAttachments:
      'Meddelelsen indeholder flere HPRIM-filer: et laboratoriebrev kan samle flere patienter.',
    insRecu:
      'INS stammer fra et dokument vedhæftet en e-mail, hvis afsender ikke er godkendt: kun din bekræftelse danner et dokument.',
  },
  traitLabels: {
    nom: 'efternavn',
    prénom: 'fornavn',
    'date de naissance': 'fødselsdato',
    sexe: 'køn',
  },
  settings: {
    title: 'Indstillinger',
    close: 'Luk',
    declarationsHead: 'Erklæringer',
    declarationsNote: 'De er bindende.',
    declaredOn: 'Erklæret {date}.',
    neverDeclared: 'Aldrig erklæret — standardværdien gælder.',
    clientStatus: 'Installationens status',
    status: { standard: 'Standard', sensitive: 'Følsom', isolated: 'Isoleret' },
    domainSante: 'Medicinsk ordforråd',
    summaryConsent: 'Resumé skrevet af motoren',
    preferencesHead: 'Præferencer',
    groupByLabel: 'Gruppering',
    groupBy: { entity: 'Efter journal', sender: 'Efter afsender', thread: 'Efter tråd' },
    maxPoints: 'Punkter pr. sammenfatning',
    language: 'Visningssprog',
    themeLabel: 'Udseende',
    theme: { auto: 'System', light: 'Lyst', dark: 'Mørkt' },
    erasureHead: 'Ret til sletning',
    erasureNote:
      'Skriv postkassens adresse for at slette alt, hvad PRAVELON opbevarer om den på denne arbejdsstation.',
    eraseLabel: 'Adresse, der skal slettes: {address}',
    erase: 'Slet denne postkasse',
    erased: { one: '{n} element slettet.', other: '{n} elementer slettet.' },
  },
};
