/** Swedish: the same keys and placeholders as the French pack. */

import type { Pack } from './pack.ts';

export const sv: Pack = {
  boot: {
    agentUnreachable: 'Agenten går inte att nå: {message}',
    loadFailed: 'Vyn kunde inte läsas in: {message}',
  },
  auth: {
    title: 'Inloggning krävs',
    body: 'PRAVELON sammanfattar din korrespondens: logga in med din Zortak-identitet för att fortsätta.',
    button: 'Logga in med Zortak',
    noAccount: 'Inget konto ännu?',
    registerLink: 'Skapa ett Zortak-konto',
    framed:
      'Inloggningen sker i en separat öppnad PRAVELON-flik, inte i e-postprogrammet: öppna http://127.0.0.1:7845 i din webbläsare, logga in och kom sedan tillbaka hit.',
  },
  accountAdd: {
    failedTitle: 'Postlådan kunde inte läggas till',
    title: 'Lägg till din postlåda',
    repairTitle: 'Rätta inloggningsuppgifterna för {address}',
    body: 'PRAVELON hämtar postlådan på den här arbetsstationen och skickar ingenting: varken svar eller meddelanden. Inloggningsuppgifterna stannar på den här enheten.',
    operatorLabel: 'Typ av postlåda',
    operatorStandard: 'Vanlig postlåda',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adress',
    passwordLabel: 'Applösenord',
    passwordHint:
      'Skapat i säkerhetsinställningarna för din e-posttjänst; det är inte nödvändigtvis ditt vanliga lösenord.',
    tokenLabel: 'Pro Santé Connect-token',
    tokenHint: 'Erhålls genom inloggning med CPS- eller e-CPS-kort.',
    advanced: 'Avancerade inställningar',
    hostLabel: 'IMAP-server',
    hostPlaceholder: 'identifieras automatiskt',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Kryptering',
    secureAuto: 'Automatisk',
    secureYes: 'Ja (TLS)',
    secureNo: 'Nej (STARTTLS / klartext)',
    mailboxLabel: 'Mapp',
    submit: 'Testa och anslut',
    cancel: 'Avbryt',
  },
  nav: {
    switchAccount: 'Byt konto (nuvarande: {address})',
    resizeSidebar: 'Ändra bredd på mappkolumnen',
    resizeList: 'Ändra bredd på listan',
    settings: 'Inställningar',
    settingsUndeclared: 'Inställningar — installationens status har aldrig angetts',
    publisher: 'Utgiven av CALWEND',
    noAccount: 'inget konto',
    skipToContent: 'Gå till innehållet',
    unreadCount: { one: '{n} oläst', other: '{n} olästa' },
  },
  privacy: {
    localLabel: 'Lokal behandling',
    localNote: 'Inga data lämnar den här enheten.',
    unencryptedLabel: 'Okrypterat lager',
    unencryptedNote:
      'Hämtade meddelanden sparas på den här arbetsstationen utan kryptering av lagret.',
  },
  releve: {
    pending: 'Första hämtningen pågår…',
    lastAt: 'E-post hämtad kl. {time}',
    failed: 'Hämtningen av e-post misslyckas',
    failedNote: 'Översikten visar bara det som redan hade hämtats.',
    staleNote:
      'Ingen hämtning har lyckats ännu — översikten visar bara det som redan finns i lagret.',
    since: 'Sedan {date}',
    lastGood: 'Senaste lyckade hämtning: {date}',
    neverGood: 'Ingen hämtning har lyckats ännu',
    serverAnswer: 'Serverns svar: {detail}',
    repair: 'Rätta inloggningsuppgifterna',
    problem: {
      auth: {
        title: 'Inloggningsuppgifterna avvisades av servern',
        action: 'Applösenordet kan ha gått ut eller återkallats: ange ett nytt.',
      },
      tls: {
        title: 'Säker anslutning är inte möjlig',
        action: 'Serverns certifikat eller kryptering godtas inte: kontrollera servern och porten.',
      },
      quota: {
        title: 'Leverantören begränsar anslutningarna',
        action:
          'För många anslutningar eller kvoten är nådd: nästa hämtning försöker igen av sig själv.',
      },
      mailbox: {
        title: 'Mappen hittades inte på servern',
        action:
          'Den hämtade mappen finns inte (längre): kontrollera dess namn i de avancerade inställningarna.',
      },
      network: {
        title: 'E-postservern går inte att nå',
        action: 'Kontrollera arbetsstationens internetanslutning; nästa hämtning försöker igen.',
      },
      unknown: {
        title: 'Hämtningen misslyckades',
        action: 'Orsaken kunde inte fastställas; nästa hämtning försöker igen.',
      },
      'never-provisioned': {
        title: 'Ingen postlåda överförd',
        action: 'Öppna Voldrane så att det överför postlådorna till PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Väntar på e-postprogrammet',
        action: 'Voldrane överför postlådan när det startar; öppna det om det dröjer.',
      },
      misconfigured: {
        title: 'Hämtningen är felaktigt konfigurerad',
        action: 'Postlådans inställningar är oläsliga eller ofullständiga: rätta dem.',
      },
      disabled: {
        title: 'Hämtningen är avstängd',
        action: 'Den automatiska hämtningen är avstängd i den här installationen.',
      },
      stale: {
        title: 'Ingen hämtning nyligen',
        action:
          'Hämtningen har inte lyckats på länge utan att rapportera något fel: starta om PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agenten går inte att nå',
        action: 'PRAVELON:s motor svarar inte; sidan fortsätter av sig själv när den är tillbaka.',
      },
    },
  },
  search: {
    placeholder: 'Sök',
    resultsStatus: { one: '{n} resultat.', other: '{n} resultat.' },
  },
  tabs: {
    review: 'Översikt',
    messages: 'Meddelanden',
    threads: 'Trådar',
    digests: 'Sammanfattningar',
    report: 'Rapport',
    validation: 'Validering',
    pendingCount: '{n} väntar',
  },
  errors: {
    delai:
      'Pravelon tar för lång tid att svara: postlådan är stor och beräkningen kunde inte slutföras. Vänta en stund och försök igen — ingenting har gått förlorat.',
    'agent-arrete':
      'Pravelons motor svarar inte längre: den har stoppats eller startar om. Stäng Pravelon och öppna det igen från Voldrane; om problemet kvarstår, avsluta och starta om Voldrane.',
    'session-expiree':
      'Din session har gått ut. Logga in igen för att fortsätta: ingenting har ändrats.',
    'acces-revoque':
      'Din åtkomst till Pravelon har dragits in av mottagningens administratör. Kontakta administratören om du tror att det är ett misstag.',
    'acces-refuse':
      'Åtgärden är inte tillåten för ditt konto eller din roll (till exempel har sekretariatet inte åtkomst till kliniskt innehåll).',
    version:
      'Pravelon och dess motor har inte samma version. Stäng Pravelon och öppna det igen; om problemet kvarstår, uppdatera Voldrane (Inställningar › Uppdateringar).',
    'compte-inconnu':
      'Postlådan är inte (längre) känd för Pravelon: den kan ha tagits bort. Öppna Pravelon igen i Voldrane så att den överförs på nytt; annars lägger du till den igen (”Lägg till din postlåda”).',
    introuvable:
      'Objektet finns inte längre: det har raderats, flyttats eller redan hanterats sedan det visades. Läs in vyn igen.',
    'saisie-incomplete':
      'Det saknas en uppgift för att utföra åtgärden (markering, adress, namn eller signatur). Komplettera och försök igen.',
    'trop-volumineux':
      'Begäran är för stor (för många markerade objekt eller för lång text). Minska markeringen och försök igen.',
    'garde-fou':
      'Pravelon har förkastat resultatet: ett värde fanns inte ordagrant i det ursprungliga meddelandet. Av säkerhetsskäl behålls posten i sin ursprungliga version, utan något påhittat.',
    'assistance-indisponible':
      'AI-stödet kunde inte svara (tjänsten är otillgänglig eller svaret oanvändbart). Posten behålls i sin ursprungliga version, utan AI; försök igen senare.',
    'base-occupee':
      'Pravelons databas är upptagen (en hämtning av e-post pågår). Försök igen om några sekunder.',
    disque:
      'Pravelon kan inte längre skriva till disken (disken är full eller behörigheterna otillräckliga). Frigör utrymme och försök sedan igen.',
    'reference-manquante':
      'Ett länkat objekt finns inte längre (postlåda eller behandlare har raderats under tiden). Läs in Pravelon igen och försök på nytt.',
    'deja-en-cours': 'Åtgärden pågår redan. Vänta tills den är klar innan du startar den igen.',
    'deja-decide': 'Posten har redan hanterats. Öppna den igen först om du vill ändra beslutet.',
    'identite-non-verifiee':
      'Patientens identitet är inte verifierad av e-tjänsten INSi: ingenting har överförts. Kontrollera identiteten och försök igen.',
    'source-modifiee':
      'Det ursprungliga meddelandet har ändrats sedan det visades: utlåtandet stämmer inte längre. Läs in vyn igen och kontrollera innan du bekräftar.',
    'document-invalide':
      'Dokumentet som ska överföras är ofullständigt (en obligatorisk uppgift saknas). Ingenting har skickats; komplettera journalen och försök igen.',
    'politique-sortie':
      'Installationens säkerhetspolicy förbjuder att dessa data skickas till den här tjänsten. Ingenting har lämnat arbetsstationen.',
    'segur-non-configure':
      'Överföringen av utlåtanden är ännu inte konfigurerad i den här installationen (avsändaren är inte registrerad). Kontakta din support.',
    'voie-indisponible':
      'Den valda överföringsvägen är inte tillgänglig. Ingenting har skickats; försök igen senare eller kontakta din support.',
    'adresse-illisible':
      'Pravelon hittar inte servern för den här adressen. Kontrollera adressen eller ange e-postservern manuellt.',
    'mailiz-psc':
      'En Mailiz-postlåda öppnas via Pro Santé Connect (CPS- eller e-CPS-kort), inte med lösenord. Logga in igen via Pro Santé Connect.',
    'mot-de-passe-requis': 'Både postlådans adress och applösenord krävs.',
    'non-supporte': 'Åtgärden är inte tillgänglig i den här installationen.',
    'connexion-boite': 'Anslutningen till postlådan misslyckades. Detaljerna visas nedan.',
    inconnu:
      'Ett oväntat fel inträffade. Försök igen; om felet upprepas finns detaljerna i diagnostikloggen som skickas till supporten.',
  },
  common: {
    close: 'Stäng',
    none: 'ingen',
    networkError: 'Agenten går inte att nå. Kontrollera anslutningen och försök igen.',
    working: 'Arbetar…',
    busyTask: 'Åtgärd pågår',
    noticeClose: 'Stäng aviseringen',
    requestError: 'Begäran misslyckades.',
    timeout: 'Inget svar i tid.',
    unknownAccount: 'Okänt konto.',
    notFound: 'Objektet hittades inte: det kan ha raderats eller flyttats.',
    unknownUser: 'oidentifierad användare',
  },
  empty: {
    noAccount: 'Inget konto. Starta en hämtning först.',
    noResults: 'Inga resultat.',
    selectEntry: 'Välj en post till vänster för att läsa den.',
    nothingToReview: 'Inget att granska.',
    noThreads: 'Inga trådar.',
    nothingToValidate: 'Inget att validera.',
    noMessages: 'Inga meddelanden i den här mappen.',
    loading: 'Läser in…',
    noDigests: 'Inga sammanfattningar ännu.',
  },
  review: {
    accountsLegend: 'Postlådor i översikten',
    excludedByGuard: {
      one: '{n} post förkastad av förankringskontrollen: ett värde fanns inte i meddelandet.',
      other: '{n} poster förkastade av förankringskontrollen: ett värde fanns inte i meddelandet.',
    },
    upToDateTitle: 'Allt är hanterat.',
    upToDateNote: 'Nya meddelanden visas här vid nästa hämtning.',
    since: 'Sedan ditt senaste besök, {date}.',
    countWithNew: { one: '{n} meddelande{extra}', other: '{n} meddelanden{extra}' },
    patients: 'Patienter: {names}',
    newSuffix: { one: ' · {n} nytt', other: ' · {n} nya' },
  },
  decisions: {
    acknowledged: {
      label: 'Noterat',
      hint: 'Du har läst; posten återkommer om ett nytt meddelande kommer.',
    },
    kept: { label: 'Behåll', hint: 'Posten stannar i översikten.' },
    archived: { label: 'Arkivera', hint: 'Ta bort posten från översikten och arkivera den.' },
    deleted: {
      label: 'Radera',
      hint: 'Ta bort posten från översikten för gott.',
      confirm: 'Bekräfta: ta bort för gott',
    },
    validatedOn: 'Validerat {date}',
    reopenedTail: {
      one: ' — öppnat igen av {n} meddelande',
      other: ' — öppnat igen av {n} meddelanden',
    },
    unchangedTail: ' — inget nytt sedan dess',
  },
  attentionReasons: {
    'to-verify': { one: '{n} punkt att kontrollera', other: '{n} punkter att kontrollera' },
    decisive: { one: '{n} avgörande element', other: '{n} avgörande element' },
    actionable: 'att hantera',
    unresolved: 'journalen inte identifierad',
    fresh: { one: '{n} nytt', other: '{n} nya' },
    omitted: { one: '{n} hopfälld punkt', other: '{n} hopfällda punkter' },
    volume: { one: '{n} meddelande', other: '{n} meddelanden' },
  },
  digest: {
    noneForSender: 'Ingen sammanfattning nämner {address} ännu.',
    synthesisTitle: 'Syntes',
    extractive: 'ordagrant utdrag',
    assisted: 'assisterad sammanfattning',
    extractiveNote: 'Varje punkt är ordagrant hämtad från det citerade meddelandet.',
    noFacts: 'Inga faktauppgifter identifierade.',
    omitted: { one: '{n} punkt visas inte', other: '{n} punkter visas inte' },
    toVerifyHead: 'Att kontrollera — källmeddelande',
    toVerifyMore: 'Visa de {n} andra punkterna att kontrollera',
    sourcesHead: 'Källor',
    citation: 'Öppna källa {n}',
    patientUnknown: 'Patienten nämns inte i dokumentet',
    translate: 'Översätt till {language}',
    translating: 'Översätter på den här arbetsstationen… (första gången laddas språkmodellen ned)',
    machineTranslation:
      'Maskinöversättning, gjord på den här arbetsstationen — originaltexten gäller:',
    translateFailed:
      'Översättningen kunde inte göras på den här arbetsstationen. Försök igen; originaltexten visas fortfarande.',
    machineTranslationHestramo: 'Maskinöversättning av Hestramo — originaltexten gäller:',
  },
  message: {
    openInHostMissing:
      'Meddelandet finns inte på den visade sidan i e-postprogrammet: det kan ha flyttats.',
    unread: 'oläst',
    withAttachments: 'bilaga',
    noSubject: '(inget ämne)',
    open: 'Öppna',
    follow: 'Flagga',
    unfollow: 'Ta bort flaggan',
    markUnread: 'Markera som oläst',
    openInHost: 'Öppna i e-postprogrammet',
    moveTo: 'Flytta till…',
    delete: 'Radera',
    hostNotFound: 'E-postprogrammet hittade inte meddelandet.',
    hostFailed: 'E-postprogrammet kunde inte utföra åtgärden.',
    backToDigest: 'Tillbaka till sammanfattningen',
    actions: 'Åtgärder för meddelandet',
    attachmentsHead: 'Bilagor',
    unreadableAttachment: 'oläslig utan OCR, sammanfattas aldrig',
  },
  reviewReasons: {
    'insi-unavailable': 'E-tjänsten INSi är inte tillgänglig',
    'insi-not-found': 'INSi hittade ingen identitet',
    'insi-ambiguous': 'Flera möjliga identiteter enligt INSi',
    'insi-not-confirmed': 'Identiteten är inte bekräftad av INSi',
    'matricule-conflict': 'Identitetsnumret skiljer sig från INSi:s',
    'traits-mismatch': 'Motstridiga identitetsuppgifter',
    'traits-insufficient': 'Otillräckliga identitetsuppgifter',
    'entity-unclear': 'Osäker patientjournal',
    'ocr-evidence': 'Innehåll läst med OCR',
    'multiple-hprim-attachments': 'Flera HPRIM-filer i meddelandet',
    'ins-recu': 'INS läst i ett mottaget dokument',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Identitetsnumret i utlåtandet är inte detsamma som i identiteten som INSi returnerade.',
    traitsMismatch: 'Avvikelse i: {fields}.',
    usedNameOnly: 'Utlåtandet anger bara tilltalsnamnet, jämfört med födelsenamnet.',
    birthDateImpossible: 'Födelsedatumet i utlåtandet finns inte i kalendern.',
    traitsInsufficient:
      'Jämförda uppgifter: {fields} — inte tillräckligt för en stark överensstämmelse.',
    entityAmbiguous: 'Flera möjliga journaler: {candidates}.',
    entityNone: 'Ingen patientjournal kändes igen i meddelandet.',
    ocrEvidence: 'En del av innehållet kommer från OCR-läsning: kontrollera det mot källan.',
    multipleHprimAttachments:
      'Meddelandet innehåller flera HPRIM-filer: ett laboratoriebrev kan samla flera patienter.',
    insRecu:
      'INS kommer från ett dokument bifogat till ett e-postmeddelande vars avsändare inte är autentiserad: endast din bekräftelse skapar ett dokument.',
  },
  traitLabels: {
    nom: 'efternamn',
    prénom: 'förnamn',
    'date de naissance': 'födelsedatum',
    sexe: 'kön',
  },
  settings: {
    title: 'Inställningar',
    close: 'Stäng',
    declarationsHead: 'Förklaringar',
    declarationsNote: 'De är bindande.',
    declaredOn: 'Förklarat {date}.',
    neverDeclared: 'Aldrig förklarat — standardvärdet gäller.',
    clientStatus: 'Installationens status',
    status: { standard: 'Standard', sensitive: 'Känslig', isolated: 'Isolerad' },
    domainSante: 'Medicinsk vokabulär',
    summaryConsent: 'Sammanfattning skriven av motorn',
    preferencesHead: 'Preferenser',
    groupByLabel: 'Gruppering',
    groupBy: { entity: 'Efter journal', sender: 'Efter avsändare', thread: 'Efter tråd' },
    maxPoints: 'Punkter per sammanfattning',
    language: 'Visningsspråk',
    themeLabel: 'Utseende',
    theme: { auto: 'System', light: 'Ljust', dark: 'Mörkt' },
    erasureHead: 'Rätt till radering',
    erasureNote:
      'Skriv postlådans adress för att radera allt som PRAVELON sparar om den på den här arbetsstationen.',
    eraseLabel: 'Adress att radera: {address}',
    erase: 'Radera den här postlådan',
    erased: { one: '{n} objekt raderat.', other: '{n} objekt raderade.' },
  },
};
