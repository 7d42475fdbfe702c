/** Dutch: the same keys and placeholders as the French pack. */

import type { Pack } from './pack.ts';

export const nl: Pack = {
  boot: {
    agentUnreachable: 'Agent onbereikbaar: {message}',
    loadFailed: 'Deze weergave kon niet worden geladen: {message}',
  },
  auth: {
    title: 'Aanmelding vereist',
    body: 'PRAVELON vat uw correspondentie samen: meld u aan met uw Zortak-identiteit om verder te gaan.',
    button: 'Aanmelden met Zortak',
    noAccount: 'Nog geen account?',
    registerLink: 'Een Zortak-account aanmaken',
    workstation:
      'Open PRAVELON vanuit het e-mailprogramma van deze computer: deze pagina opent alleen via de koppeling daarvan.',
    framed:
      'Aanmelden gebeurt in een apart geopend PRAVELON-tabblad, niet in het e-mailprogramma: open http://127.0.0.1:7845 in uw browser, meld u aan en kom dan hier terug.',
  },
  accountAdd: {
    failedTitle: 'De mailbox kon niet worden toegevoegd',
    title: 'Uw mailbox toevoegen',
    repairTitle: 'Inloggegevens van {address} corrigeren',
    body: 'PRAVELON haalt de mailbox op deze werkplek op en verzendt niets: geen antwoorden en geen berichten. De inloggegevens blijven op dit apparaat.',
    operatorLabel: 'Type mailbox',
    operatorStandard: 'Standaardmailbox',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adres',
    passwordLabel: 'App-wachtwoord',
    passwordHint:
      'Aangemaakt in de beveiligingsinstellingen van uw e-maildienst; niet noodzakelijk uw gebruikelijke wachtwoord.',
    tokenLabel: 'Pro Santé Connect-token',
    tokenHint: 'Verkregen door aan te melden met een CPS- of e-CPS-pas.',
    advanced: 'Geavanceerde instellingen',
    hostLabel: 'IMAP-server',
    hostPlaceholder: 'automatisch gedetecteerd',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Poort',
    secureLabel: 'Versleuteling',
    secureAuto: 'Automatisch',
    secureYes: 'Ja (TLS)',
    secureNo: 'Nee (STARTTLS)',
    mailboxLabel: 'Map',
    submit: 'Testen en verbinden',
    cancel: 'Annuleren',
  },
  nav: {
    switchAccount: 'Ander account (huidig: {address})',
    resizeSidebar: 'Breedte van de mappenkolom aanpassen',
    resizeList: 'Breedte van de lijst aanpassen',
    settings: 'Instellingen',
    settingsUndeclared: 'Instellingen — status van de installatie nooit opgegeven',
    publisher: 'Uitgegeven door CALWEND',
    noAccount: 'geen account',
    skipToContent: 'Naar de inhoud',
    unreadCount: { one: '{n} ongelezen', other: '{n} ongelezen' },
  },
  privacy: {
    localLabel: 'Lokale verwerking',
    localNote: 'Er verlaten geen gegevens dit apparaat.',
    unencryptedLabel: 'Onversleutelde opslag',
    unencryptedNote:
      'De opgehaalde berichten worden op deze werkplek bewaard zonder versleuteling van de opslag.',
  },
  releve: {
    pending: 'Eerste ophaalronde bezig…',
    lastAt: 'Mail opgehaald om {time}',
    failed: 'Het ophalen van mail mislukt',
    failedNote: 'Het overzicht toont alleen wat al was opgehaald.',
    staleNote:
      'Nog geen ophaalronde is geslaagd — het overzicht toont alleen wat al in de opslag staat.',
    since: 'Sinds {date}',
    lastGood: 'Laatste geslaagde ophaalronde: {date}',
    neverGood: 'Nog geen ophaalronde is geslaagd',
    serverAnswer: 'Antwoord van de server: {detail}',
    repair: 'Inloggegevens corrigeren',
    problem: {
      auth: {
        title: 'Inloggegevens geweigerd door de server',
        action:
          'Het app-wachtwoord is mogelijk verlopen of ingetrokken: voer een nieuw wachtwoord in.',
      },
      tls: {
        title: 'Beveiligde verbinding niet mogelijk',
        action:
          'Het certificaat of de versleuteling van de server wordt niet geaccepteerd: controleer de server en de poort.',
      },
      quota: {
        title: 'De provider beperkt de verbindingen',
        action:
          'Te veel verbindingen of quotum bereikt: de volgende ophaalronde probeert het vanzelf opnieuw.',
      },
      mailbox: {
        title: 'Map niet gevonden op de server',
        action:
          'De opgehaalde map bestaat niet (meer): controleer de naam in de geavanceerde instellingen.',
      },
      network: {
        title: 'Mailserver onbereikbaar',
        action:
          'Controleer de internetverbinding van de werkplek; de volgende ophaalronde probeert het opnieuw.',
      },
      unknown: {
        title: 'Het ophalen is mislukt',
        action:
          'De oorzaak kon niet worden vastgesteld; de volgende ophaalronde probeert het opnieuw.',
      },
      'never-provisioned': {
        title: 'Geen mailbox doorgegeven',
        action: 'Open Voldrane zodat het de mailboxen aan PRAVELON doorgeeft.',
      },
      'not-reprovisioned': {
        title: 'Wachten op het e-mailprogramma',
        action: 'Voldrane geeft de mailbox door bij het opstarten; open het als dit lang duurt.',
      },
      misconfigured: {
        title: 'Ophalen onjuist ingesteld',
        action: 'De instellingen van de mailbox zijn onleesbaar of onvolledig: corrigeer ze.',
      },
      disabled: {
        title: 'Ophalen uitgeschakeld',
        action: 'Automatisch ophalen is uitgeschakeld in deze installatie.',
      },
      stale: {
        title: 'Geen recente ophaalronde',
        action:
          'Het ophalen lukt al lange tijd niet meer zonder een fout te melden: start PRAVELON opnieuw.',
      },
      'agent-unreachable': {
        title: 'Agent onbereikbaar',
        action:
          'De engine van PRAVELON reageert niet; deze pagina gaat vanzelf verder zodra hij terug is.',
      },
    },
  },
  search: {
    placeholder: 'Zoeken',
    resultsStatus: { one: '{n} resultaat.', other: '{n} resultaten.' },
  },
  tabs: {
    review: 'Overzicht',
    messages: 'Berichten',
    threads: 'Gesprekken',
    digests: 'Samenvattingen',
    report: 'Rapport',
    validation: 'Validatie',
    pendingCount: '{n} in afwachting',
  },
  errors: {
    delai:
      'Pravelon doet te lang over een antwoord: de mailbox is groot en de berekening kon niet worden voltooid. Wacht even en probeer het opnieuw — er is niets verloren gegaan.',
    'agent-arrete':
      'De engine van Pravelon reageert niet meer: hij is gestopt of start opnieuw. Sluit Pravelon en open het opnieuw vanuit Voldrane; blijft het probleem bestaan, sluit Voldrane dan af en start het opnieuw.',
    'session-expiree':
      'Uw sessie is verlopen. Meld u opnieuw aan om verder te gaan: er is niets gewijzigd.',
    'acces-revoque':
      'Uw toegang tot Pravelon is ingetrokken door de beheerder van de praktijk. Neem contact met hem of haar op als u denkt dat dit een vergissing is.',
    'acces-refuse':
      'Deze actie is niet toegestaan voor uw account of uw rol (het secretariaat heeft bijvoorbeeld geen toegang tot klinische inhoud).',
    version:
      'Pravelon en zijn engine hebben niet dezelfde versie. Sluit Pravelon en open het opnieuw; blijft het probleem bestaan, werk Voldrane dan bij (Instellingen › Updates).',
    'compte-inconnu':
      'Deze mailbox is (niet meer) bekend bij Pravelon: hij is mogelijk verwijderd. Open Pravelon opnieuw in Voldrane zodat hij opnieuw wordt doorgegeven; voeg hem anders opnieuw toe (“Uw mailbox toevoegen”).',
    introuvable:
      'Dit item bestaat niet meer: het is sinds de weergave verwijderd, verplaatst of al afgehandeld. Laad de weergave opnieuw.',
    'saisie-incomplete':
      'Er ontbreekt informatie voor deze actie (selectie, adres, naam of handtekening). Vul die aan en probeer het opnieuw.',
    'trop-volumineux':
      'Het verzoek is te groot (te veel geselecteerde items of te lange tekst). Verklein de selectie en probeer het opnieuw.',
    'garde-fou':
      'Pravelon heeft dit resultaat terzijde gelegd: een waarde kwam niet woordelijk voor in het oorspronkelijke bericht. Voor de veiligheid blijft het item in de oorspronkelijke versie, zonder iets verzonnens.',
    'assistance-indisponible':
      'De AI-ondersteuning kon niet antwoorden (dienst niet beschikbaar of onbruikbaar antwoord). Het item blijft in de oorspronkelijke versie, zonder AI; probeer het later opnieuw.',
    'base-occupee':
      'De database van Pravelon is bezet (er wordt mail opgehaald). Probeer het over enkele seconden opnieuw.',
    disque:
      'Pravelon kan niet meer naar de schijf schrijven (schijf vol of onvoldoende rechten). Maak ruimte vrij en probeer het opnieuw.',
    'reference-manquante':
      'Een gekoppeld item bestaat niet meer (mailbox of behandelaar intussen verwijderd). Laad Pravelon opnieuw en probeer het nogmaals.',
    'deja-en-cours':
      'Deze bewerking is al bezig. Wacht tot ze klaar is voordat u haar opnieuw start.',
    'deja-decide':
      'Dit item is al afgehandeld. Heropen het eerst als u de beslissing wilt wijzigen.',
    'identite-non-verifiee':
      'De identiteit van de patiënt is niet geverifieerd door de teledienst INSi: er is niets doorgegeven. Controleer de identiteit en probeer het opnieuw.',
    'source-modifiee':
      'Het oorspronkelijke bericht is sinds de weergave gewijzigd: het verslag komt niet meer overeen. Laad de weergave opnieuw en controleer voordat u bevestigt.',
    'document-invalide':
      'Het door te geven document is onvolledig (er ontbreekt verplichte informatie). Er is niets verzonden; vul het dossier aan en probeer het opnieuw.',
    'politique-sortie':
      'Het beveiligingsbeleid van de installatie verbiedt het verzenden van deze gegevens naar deze dienst. Er heeft niets de werkplek verlaten.',
    'segur-non-configure':
      'Het doorgeven van verslagen is in deze installatie nog niet ingesteld (afzender niet aangemeld). Neem contact op met uw ondersteuning.',
    'voie-indisponible':
      'Het gekozen verzendkanaal is niet beschikbaar. Er is niets verzonden; probeer het later opnieuw of neem contact op met uw ondersteuning.',
    'adresse-illisible':
      'Pravelon vindt de server van dit adres niet. Controleer het adres of voer de mailserver handmatig in.',
    'mailiz-psc':
      'Een Mailiz-mailbox wordt geopend via Pro Santé Connect (CPS- of e-CPS-pas), niet met een wachtwoord. Meld u opnieuw aan via Pro Santé Connect.',
    'mot-de-passe-requis': 'Zowel het adres als het app-wachtwoord van de mailbox zijn nodig.',
    'non-supporte': 'Deze actie is niet beschikbaar in deze installatie.',
    'connexion-boite': 'De verbinding met de mailbox is mislukt. De details staan hieronder.',
    inconnu:
      'Er is een onverwachte fout opgetreden. Probeer het opnieuw; als de fout terugkomt, staan de details in het diagnoselogboek dat naar de ondersteuning wordt verzonden.',
  },
  common: {
    close: 'Sluiten',
    none: 'geen',
    networkError: 'Agent onbereikbaar. Controleer de verbinding en probeer het opnieuw.',
    working: 'Bezig…',
    busyTask: 'Bewerking bezig',
    noticeClose: 'Melding sluiten',
    requestError: 'Het verzoek is mislukt.',
    timeout: 'Geen antwoord op tijd.',
    unknownAccount: 'Onbekend account.',
    notFound: 'Item niet gevonden: het is mogelijk verwijderd of verplaatst.',
    unknownUser: 'niet-geïdentificeerde gebruiker',
  },
  empty: {
    noAccount: 'Geen account. Start eerst een ophaalronde.',
    noResults: 'Geen resultaten.',
    selectEntry: 'Kies links een item om het te lezen.',
    nothingToReview: 'Niets te beoordelen.',
    noThreads: 'Geen gesprekken.',
    nothingToValidate: 'Niets te valideren.',
    noMessages: 'Geen berichten in deze map.',
    loading: 'Laden…',
    noDigests: 'Nog geen samenvattingen.',
  },
  review: {
    mailboxes: 'Mailboxen in het overzicht',
    accountsLegend: 'Mailboxen in het overzicht',
    excludedByGuard: {
      one: '{n} item terzijde gelegd door de verankeringscontrole: een waarde kwam niet voor in het bericht.',
      other:
        '{n} items terzijde gelegd door de verankeringscontrole: een waarde kwam niet voor in het bericht.',
    },
    upToDateTitle: 'Alles is verwerkt.',
    upToDateNote: 'Nieuwe berichten verschijnen hier bij de volgende ophaalronde.',
    since: 'Sinds uw laatste bezoek, op {date}.',
    countWithNew: { one: '{n} bericht{extra}', other: '{n} berichten{extra}' },
    patients: 'Patiënten: {names}',
    newSuffix: { one: ' · {n} nieuw', other: ' · {n} nieuw' },
  },
  decisions: {
    acknowledged: {
      label: 'Gezien',
      hint: 'U hebt het gelezen; het item komt terug als er een nieuw bericht binnenkomt.',
    },
    kept: {
      label: 'Bewaren',
      hint: 'Het item blijft in het overzicht.',
    },
    archived: {
      label: 'Archiveren',
      hint: 'Het item uit het overzicht halen en opbergen.',
    },
    deleted: {
      label: 'Verwijderen',
      hint: 'Het item definitief uit het overzicht verwijderen.',
      confirm: 'Bevestigen: definitief verwijderen',
    },
    validatedOn: 'Gevalideerd op {date}',
    reopenedTail: { one: ' — heropend door {n} bericht', other: ' — heropend door {n} berichten' },
    unchangedTail: ' — sindsdien niets nieuws',
  },
  attentionReasons: {
    'to-verify': { one: '{n} punt te controleren', other: '{n} punten te controleren' },
    decisive: { one: '{n} doorslaggevend element', other: '{n} doorslaggevende elementen' },
    actionable: 'af te handelen',
    unresolved: 'dossier niet geïdentificeerd',
    fresh: { one: '{n} nieuw', other: '{n} nieuw' },
    omitted: { one: '{n} ingeklapt punt', other: '{n} ingeklapte punten' },
    volume: { one: '{n} bericht', other: '{n} berichten' },
  },
  digest: {
    noneForSender: 'Nog geen samenvatting van {address}.',
    synthesisTitle: 'Synthese',
    extractive: 'letterlijke extractie',
    assisted: 'ondersteunde samenvatting',
    extractiveNote: 'Elk punt is woordelijk overgenomen uit het geciteerde bericht.',
    noFacts: 'Geen feitelijke elementen gevonden.',
    omitted: { one: '{n} punt niet getoond', other: '{n} punten niet getoond' },
    toVerifyHead: 'Te controleren — bronbericht',
    toVerifyMore: 'De {n} andere te controleren punten tonen',
    relatedHead: 'Gekoppelde documenten',
    relatedTab: 'Gekoppelde documenten',
    relatedNone: 'Geen Fentrum-document voor dit dossier.',
    dock: {
      label: 'Zijpaneel',
      side: 'Van kant wisselen',
      min: 'Verkleinen',
      max: 'Vergroten',
    },
    sourcesHead: 'Bronnen',
    citation: 'Bron {n} openen',
    patientUnknown: 'Patiënt niet genoemd in het document',
    translate: 'Vertalen naar het {language}',
    translating:
      'Bezig met vertalen op deze werkplek… (de eerste keer wordt het taalmodel gedownload)',
    machineTranslation:
      'Automatische vertaling, gemaakt op deze werkplek — de oorspronkelijke tekst is bepalend:',
    translateFailed:
      'De vertaling kon niet op deze werkplek worden gemaakt. Probeer het opnieuw; de oorspronkelijke tekst blijft getoond.',
    machineTranslationHestramo:
      'Automatische vertaling door Hestramo — de oorspronkelijke tekst is bepalend:',
  },
  message: {
    openInHostMissing:
      'Dit bericht staat niet op de getoonde pagina van het e-mailprogramma: het is mogelijk verplaatst.',
    unread: 'ongelezen',
    withAttachments: 'bijlage',
    noSubject: '(geen onderwerp)',
    open: 'Openen',
    follow: 'Markeren',
    unfollow: 'Markering verwijderen',
    markUnread: 'Markeren als ongelezen',
    openInHost: 'Openen in het e-mailprogramma',
    moveTo: 'Verplaatsen naar…',
    delete: 'Verwijderen',
    hostNotFound: 'Het e-mailprogramma heeft dit bericht niet gevonden.',
    hostFailed: 'Het e-mailprogramma kon deze handeling niet uitvoeren.',
    backToDigest: 'Terug naar de samenvatting',
    actions: 'Acties voor het bericht',
    attachmentsHead: 'Bijlagen',
    unreadableAttachment: 'onleesbaar zonder OCR, nooit samengevat',
  },
  reviewReasons: {
    'insi-unavailable': 'Teledienst INSi niet beschikbaar',
    'insi-not-found': 'Geen identiteit gevonden door INSi',
    'insi-ambiguous': 'Meerdere mogelijke identiteiten volgens INSi',
    'insi-not-confirmed': 'Identiteit niet bevestigd door INSi',
    'matricule-conflict': 'Registratienummer wijkt af van dat van INSi',
    'traits-mismatch': 'Tegenstrijdige identiteitskenmerken',
    'traits-insufficient': 'Onvoldoende identiteitskenmerken',
    'entity-unclear': 'Patiëntdossier onzeker',
    'ocr-evidence': 'Inhoud gelezen via OCR',
    'multiple-hprim-attachments': 'Meerdere HPRIM-bestanden in het bericht',
    'ins-recu': 'INS gelezen in een ontvangen document',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Het registratienummer in het verslag is niet dat van de identiteit die INSi teruggaf.',
    traitsMismatch: 'Afwijking bij: {fields}.',
    usedNameOnly: 'Het verslag vermeldt alleen de gebruiksnaam, vergeleken met de geboortenaam.',
    birthDateImpossible: 'De geboortedatum in het verslag bestaat niet op de kalender.',
    traitsInsufficient:
      'Vergeleken kenmerken: {fields} — niet genoeg voor een sterke overeenkomst.',
    entityAmbiguous: 'Meerdere mogelijke dossiers: {candidates}.',
    entityNone: 'Geen patiëntdossier herkend in het bericht.',
    ocrEvidence: 'Een deel van de inhoud komt uit een OCR-lezing: lees het na in de bron.',
    multipleHprimAttachments:
      'Het bericht bevat meerdere HPRIM-bestanden: een laboratoriumbrief kan meerdere patiënten bundelen.',
    insRecu:
      'De INS komt uit een document bij een e-mail waarvan de afzender niet is geauthenticeerd: alleen uw bevestiging levert een document op.',
  },
  traitLabels: {
    nom: 'achternaam',
    prénom: 'voornaam',
    'date de naissance': 'geboortedatum',
    sexe: 'geslacht',
  },
  validationQueue: {
    chainNote:
      'Geen INSi-teledienst aangesloten op deze installatie: geen enkel verslag wordt automatisch geklasseerd en geen enkele invoer kan worden bevestigd.',
    pending: '{n} in afwachting',
    settledSuffix: { one: ' · {n} afgehandeld', other: ' · {n} afgehandeld' },
    scanButton: 'Berichten doorlichten',
    unknownPatient: 'Niet-geïdentificeerde patiënt',
    confirmedOn: 'Bevestigd op {date}',
    rejectedOn: 'Afgewezen op {date}',
    emptyTitle: 'Niets te valideren.',
    emptyNote: 'Verslagen waarvan de patiënt niet zeker is, wachten hier op uw beslissing.',
    scanToast: 'Berichten onderzocht: {scanned} — in de wachtrij: {queued}.',
  },
  validation: {
    question: 'Bij welke patiënt hoort ‘{title}’?',
    claimedHead: 'Wat het verslag vermeldt',
    claimedName: 'Naam: {value}',
    claimedBirthDate: 'Geboren op: {value}',
    claimedMatricule: 'Registratienummer: {value}',
    claimedEmpty: 'Het verslag noemt de patiënt niet.',
    claimedFootnote: 'Een bewering, nooit een identiteit.',
    verifiedHead: 'Wat de teledienst teruggeeft',
    verifiedLine: '{names}, geboren op {birthDate}, geslacht {sex}',
    verifiedIns: 'INS {matricule} ({kind})',
    verifiedBy: 'Geverifieerd op {date} door {service}',
    unverifiedNote: 'Voor dit verslag is geen identiteit geverifieerd.',
    candidatesHead: 'Genoemde identiteiten',
    contentHead: 'Inhoud',
    contentOcr: 'Gelezen via OCR',
    contentVerbatim: 'Tekst van het verslag',
    noFindings: 'Geen meetwaarden.',
    valuesNote: 'Waarden ongewijzigd overgenomen',
    referenceRange: 'ref. {range}',
    sourceMeta: 'Ontvangen op {date} van {sender}',
    sourceHprim: 'HPRIM-bestand',
    sourceAttachment: 'Bijlage',
    sourceBody: 'Berichttekst',
    viewSource: 'Het bronbericht bekijken',
    pendingNote: 'In afwachting van uw beslissing.',
    confirmedBy: 'Bevestigd door {by} op {date}',
    confirmedDocTail: ' — document {id}',
    rejectedBy: 'Afgewezen door {by} op {date}',
    rejectedNoteTail: ' — ‘{note}’',
    reopen: 'Heropenen',
    confidentialityLabel: 'Vertrouwelijkheid van het document',
    confidentialityPlaceholder: 'Kiezen…',
    confidentialityN: 'Normaal',
    confidentialityR: 'Beperkt',
    confidentialityV: 'Zeer beperkt',
    confidentialityRequiredNote: 'Kies een vertrouwelijkheid om te bevestigen.',
    confirmButton: 'Ja, dit is {name}',
    rejectButton: 'Niet voor dit patiëntendossier',
    rejectNoteLabel: 'Reden (optioneel)',
    cannotConfirmNote:
      'Zonder identiteit die door INSi is geverifieerd, kan deze invoer niet worden bevestigd: wijs ze af of laat ze in afwachting.',
    reopenedToast: 'Invoer heropend.',
    deliveredToast: 'Document afgeleverd in de MSSanté-mailbox.',
    producedToast: 'Document aangemaakt — geen transport aangesloten, er is niets verzonden.',
    dismissedToast: 'Verslag afgewezen. Er is niets verzonden en niets gewist.',
  },
  settings: {
    learnedHead: 'Wat het sorteren heeft geleerd',
    learnedNone: 'Nog geen sorteerregel: uw correcties van het type maken ze aan.',
    ruleScope: {
      message: 'voor het bericht',
      sender: 'voor de afzender',
      domain: 'voor het domein',
    },
    ruleSource: {
      user: 'door u gecorrigeerd',
      learned: 'geleerd uit uw correcties',
    },
    forget: 'Vergeten',
    forgotten: 'Regel vergeten.',
    practitionersHead: 'Zorgverleners van de praktijk',
    practitionersNone: 'Geen zorgverlener opgegeven.',
    practitionerLabel: 'Een zorgverlener opgeven',
    practitionerAdd: 'Opgeven',
    practitionerAdded: 'Zorgverlener opgegeven: {name}.',
    workstationsHead: 'Werkplekken van de praktijk',
    workstationsNone: 'Geen gekoppelde werkplek.',
    validUntil: 'geldig tot {date}',
    noExpiry: 'zonder vervaldatum',
    revoke: 'Intrekken',
    revoked: 'Werkplek ingetrokken: {name}.',
    revokeFailed: 'De werkplek {name} kon niet worden ingetrokken.',
    installationHead: 'Deze installatie',
    storeEncrypted: 'Versleutelde opslag op deze werkplek.',
    storeUnencrypted:
      'Onversleutelde opslag: de opgehaalde berichten worden onversleuteld op deze werkplek bewaard.',
    noPractitioner: 'geen zorgverlener gekoppeld',
    title: 'Instellingen',
    close: 'Sluiten',
    declarationsHead: 'Verklaringen',
    declarationsNote: 'Ze zijn bindend.',
    declaredOn: 'Verklaard op {date}.',
    neverDeclared: 'Nooit verklaard — de standaardwaarde geldt.',
    clientStatus: 'Status van de installatie',
    status: {
      standard: 'Standaard',
      sensitive: 'Gevoelig',
      isolated: 'Geïsoleerd',
    },
    domainSante: 'Medische woordenschat',
    summaryConsent: 'Samenvatting opgesteld door de engine',
    preferencesHead: 'Voorkeuren',
    groupByLabel: 'Groepering',
    groupBy: {
      entity: 'Per dossier',
      sender: 'Per afzender',
      thread: 'Per gesprek',
    },
    maxPoints: 'Punten per samenvatting',
    language: 'Weergavetaal',
    themeLabel: 'Uiterlijk',
    theme: {
      auto: 'Systeem',
      light: 'Licht',
      dark: 'Donker',
    },
    erasureHead: 'Recht op wissing',
    erasureNote:
      'Typ het adres van de mailbox om alles te wissen wat PRAVELON daarvan op deze werkplek bewaart.',
    eraseLabel: 'Te wissen adres: {address}',
    erase: 'Deze mailbox wissen',
    erased: { one: '{n} item gewist.', other: '{n} items gewist.' },
  },
  help: {
    title: 'Hulp en sneltoetsen',
    unknown: 'Geen hulp voor deze weergave.',
    ask: {
      label: 'Een vraag stellen',
      placeholder: 'Bijvoorbeeld: waarom mislukt het ophalen?',
      button: 'Vragen',
      unknown: 'Dat weet ik niet: deze vraag komt met geen enkele geschreven hulp overeen.',
      stateUnknown: 'De agent heeft nog niets gemeld over de stand van het ophalen.',
      groundingQuestion: 'Vraag van de gebruiker: {question}',
      degraded: 'Hestramo is onbereikbaar: lokaal antwoord, zonder AI.',
      aiCredit: 'Antwoord gegenereerd door {provider} (AI).',
      commandPrompt: 'Uitvoeren: {title}?',
      commandDo: 'Uitvoeren',
      commandCancel: 'Annuleren',
      commandDone: 'Gedaan.',
      commandFailed: 'De actie is mislukt. Probeer het opnieuw.',
      thinking: {
        1: 'Ik lees uw vraag…',
        2: 'Ik verzamel de geschreven hulp…',
        3: 'Ik denk na…',
        4: 'Ik bereid het antwoord voor…',
        5: 'Bijna klaar…',
        6: 'Nog een ogenblik…',
      },
      keywords: {
        state: 'ophal|ophaalronde|mail komt|synchronis|verbinding|account',
        review: 'overzicht|gezien|kennisgenomen|opnieuw bekijken|nieuw',
        messages: 'bericht|map|mailbox|ongelezen',
        threads: 'gesprek|conversatie|uitwisseling',
        digests: 'samenvatting|digest|synthese|overzicht van',
        report: 'rapport|alleen lezen|alleen-lezen',
        validation: 'validatie|valideren|patient|verslag',
        settings: 'instelling|taal|thema|weergave|wissen|verklaring',
      },
    },
    view: {
      review:
        'Het overzicht verzamelt wat sinds uw laatste bezoek is binnengekomen, het dringendste eerst. ‘Gezien’ legt een item weg tot het volgende bericht.',
      messages:
        'De berichten van de gekozen map, de nieuwste eerst. PRAVELON leest en vat samen; het verzendt niets.',
      threads: 'Gesprekken groeperen de berichten van één conversatie.',
      digests:
        'Elke samenvatting neemt de punten van de geciteerde berichten woord voor woord over; elk punt verwijst naar zijn bron.',
      report:
        'Het rapport toont het overzicht alleen-lezen: geen beslissing, en het venster sinds het laatste bezoek blijft open.',
      validation:
        'Verslagen waarvan de patiënt niet zeker is, wachten hier op uw beslissing. U bevestigt welke patiënt het is; zonder uw klik wordt niets verzonden.',
      settings:
        'De instellingen bevatten de verklaringen van de installatie, uw weergavevoorkeuren en het recht op wissing.',
    },
    state: {
      noAccount: 'Op deze werkplek wordt nog geen mailbox opgehaald.',
      releveOk: 'De laatste ophaalronde is geslaagd om {time}.',
      relevePending: 'De eerste ophaalronde is bezig.',
      releveFailed: 'Het ophalen van mail mislukt: zie de details onderaan de linkerkolom.',
    },
  },
  kind: {
    label: 'Berichttype',
    correctedByUser: 'door u gecorrigeerd',
    learnedFromSender: 'afgeleid uit uw correcties voor deze afzender',
    fromQuote: 'volgens ‘{quote}’',
    fromSubject: 'volgens het onderwerp',
    undecidable: 'geen enkele aanwijzing geeft de doorslag — niet geraden',
    suggested: 'Hestramo stelt voor: {kind}',
    apply: 'Uitvoeren',
    ignore: 'Negeren',
    fixPlaceholder: 'Het type corrigeren…',
    applyToSender: 'en voor alles van deze afzender',
    correctedToast: 'Type gecorrigeerd: {kind}.',
  },
  kindLabels: {
    code: 'Code',
    relance: 'Herinnering',
    facture: 'Factuur',
    paiement: 'Betaling',
    livraison: 'Levering',
    'rendez-vous': 'Afspraak',
    resultat: 'Uitslag',
    ordonnance: 'Recept',
    administratif: 'Administratief',
    publicite: 'Reclame',
    notification: 'Melding',
    inconnu: 'Onbekend type',
  },
  quarnel: {
    analyse: 'Analyseren met Quarnel',
    aucunSignal: 'Geen signaal gedetecteerd',
    suspect: 'Verdacht',
    arnaqueProbable: 'Waarschijnlijk oplichting',
    indisponible: 'Analyse niet beschikbaar — dat betekent niet dat het bericht veilig is',
    refuse: 'Het beleid van dit account verbiedt dit bericht naar Quarnel te sturen.',
    enCours: 'Analyse bezig…',
    engine: 'engine {version}',
    gaps: { one: '{n} controle niet beoordeeld', other: '{n} controles niet beoordeeld' },
  },
  shortcuts: {
    title: 'Sneltoetsen',
    search: '/: zoeken',
    openSettings: ',: de instellingen openen',
    navigateList: 'Pijltjestoetsen, Home, End: door de lijst bewegen',
    navigateTabs: 'Pijl links en rechts op de tabbladen: van weergave wisselen',
    close: 'Esc: sluiten',
    help: '?: deze hulp',
  },
};
