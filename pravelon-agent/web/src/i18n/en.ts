/** English: the French keys and placeholders, translated. */

import type { Pack } from './pack.ts';

export const en: Pack = {
  boot: {
    agentUnreachable: 'Agent unreachable: {message}',
    loadFailed: 'This view could not be loaded: {message}',
  },
  auth: {
    title: 'Sign-in required',
    body: 'PRAVELON condenses your correspondence: sign in with your Zortak identity to continue.',
    button: 'Sign in with Zortak',
    noAccount: 'No account yet?',
    registerLink: 'Create a Zortak account',
    framed:
      'Sign-in happens in a separate PRAVELON tab, not inside the mail client: open http://127.0.0.1:7845 in your browser, sign in, then come back here.',
  },
  accountAdd: {
    failedTitle: 'The mailbox could not be added',
    title: 'Add your mailbox',
    repairTitle: 'Fix the credentials of {address}',
    body: 'PRAVELON fetches the mailbox on this computer and sends nothing: no reply, no message. The credentials stay on this device.',
    operatorLabel: 'Mailbox type',
    operatorStandard: 'Standard mailbox',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Address',
    passwordLabel: 'App password',
    passwordHint:
      'Created in your mail provider’s security settings; not necessarily your usual password.',
    tokenLabel: 'Pro Santé Connect token',
    tokenHint: 'Obtained by signing in with a CPS or e-CPS card.',
    advanced: 'Advanced settings',
    hostLabel: 'IMAP server',
    hostPlaceholder: 'detected automatically',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Encryption',
    secureAuto: 'Automatic',
    secureYes: 'Yes (TLS)',
    secureNo: 'No (STARTTLS / plain text)',
    mailboxLabel: 'Folder',
    submit: 'Test and connect',
    cancel: 'Cancel',
  },
  nav: {
    switchAccount: 'Switch account (current: {address})',
    resizeSidebar: 'Resize the folder column',
    resizeList: 'Resize the list',
    settings: 'Settings',
    settingsUndeclared: 'Settings — installation status never declared',
    publisher: 'Published by CALWEND',
    noAccount: 'no account',
    skipToContent: 'Skip to content',
    unreadCount: { one: '{n} unread', other: '{n} unread' },
  },
  privacy: {
    localLabel: 'Local processing',
    localNote: 'No data leaves this device.',
    unencryptedLabel: 'Unencrypted store',
    unencryptedNote: 'Fetched messages are kept on this computer without store encryption.',
  },
  releve: {
    pending: 'First fetch in progress…',
    lastAt: 'Mail fetched at {time}',
    failed: 'Fetching mail is failing',
    failedNote: 'The review only shows what had already been fetched.',
    staleNote: 'No fetch has succeeded yet — the review only shows what is already in the store.',
    since: 'Since {date}',
    lastGood: 'Last successful fetch: {date}',
    neverGood: 'No fetch has succeeded yet',
    serverAnswer: 'Server answer: {detail}',
    repair: 'Fix the credentials',
    problem: {
      auth: {
        title: 'Credentials refused by the server',
        action: 'The app password may have expired or been revoked: enter a new one.',
      },
      tls: {
        title: 'No secure connection possible',
        action:
          'The server’s certificate or encryption is not accepted: check the server and the port.',
      },
      quota: {
        title: 'The provider limits connections',
        action: 'Too many connections or quota reached: the next fetch will try again by itself.',
      },
      mailbox: {
        title: 'Folder not found on the server',
        action:
          'The fetched folder does not exist (any more): check its name in the advanced settings.',
      },
      network: {
        title: 'Mail server unreachable',
        action: 'Check this computer’s Internet connection; the next fetch will try again.',
      },
      unknown: {
        title: 'The fetch failed',
        action: 'The cause could not be identified; the next fetch will try again.',
      },
      'never-provisioned': {
        title: 'No mailbox handed over',
        action: 'Open Voldrane so that it hands the mailboxes over to PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Waiting for the mail client',
        action: 'Voldrane hands the mailbox over when it starts; open it if this lasts.',
      },
      misconfigured: {
        title: 'Fetch misconfigured',
        action: 'The mailbox settings are unreadable or incomplete: correct them.',
      },
      disabled: {
        title: 'Fetching switched off',
        action: 'Automatic fetching is switched off on this installation.',
      },
      stale: {
        title: 'No recent fetch',
        action:
          'Fetching has not succeeded for a long time without reporting an error: restart PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agent unreachable',
        action:
          'The PRAVELON engine does not answer; this page will resume by itself when it is back.',
      },
    },
  },
  search: {
    placeholder: 'Search',
    resultsStatus: { one: '{n} result.', other: '{n} results.' },
  },
  tabs: {
    review: 'Review',
    messages: 'Messages',
    threads: 'Threads',
    digests: 'Digests',
    report: 'Report',
    validation: 'Validation',
    pendingCount: '{n} pending',
  },
  errors: {
    delai:
      'Pravelon is taking too long to answer: the mailbox is large and the computation could not finish. Wait a moment and try again — nothing was lost.',
    'agent-arrete':
      'The Pravelon engine no longer answers: it stopped or is restarting. Close and reopen Pravelon from Voldrane; if this persists, quit and restart Voldrane.',
    'session-expiree': 'Your session has expired. Sign in again to continue: nothing was changed.',
    'acces-revoque':
      'Your access to Pravelon was withdrawn by the practice’s administrator. Contact them if you think this is a mistake.',
    'acces-refuse':
      'This action is not allowed for your account or role (for example, the front desk has no access to clinical content).',
    version:
      'Pravelon and its engine are not at the same version. Close and reopen Pravelon; if this persists, update Voldrane (Settings › Updates).',
    'compte-inconnu':
      'This mailbox is not (or no longer) known to Pravelon: it may have been removed. In Voldrane, reopen Pravelon so that it is handed over again; otherwise add it again (“Add your mailbox”).',
    introuvable:
      'This item no longer exists: it was deleted, moved or already handled since it was shown. Reload the view.',
    'saisie-incomplete':
      'Some information is missing for this action (selection, address, name or signature). Complete it and try again.',
    'trop-volumineux':
      'The request is too large (too many items selected or text too long). Reduce the selection and try again.',
    'garde-fou':
      'Pravelon set this result aside: a value could not be found word for word in the original message. For safety, the entry stays in its original version, with nothing invented.',
    'assistance-indisponible':
      'The AI assistance could not answer (service unavailable or unusable answer). The entry stays in its original version, without AI; try again later.',
    'base-occupee':
      'The Pravelon database is busy (mail is being fetched). Try again in a few seconds.',
    disque:
      'Pravelon can no longer write to disk (disk full or insufficient rights). Free some space, then try again.',
    'reference-manquante':
      'A linked item no longer exists (mailbox or practitioner removed meanwhile). Reload Pravelon and try again.',
    'deja-en-cours':
      'This operation is already running. Wait for it to finish before starting it again.',
    'deja-decide':
      'This entry has already been handled. Reopen it first if you want to change the decision.',
    'identite-non-verifiee':
      'The patient’s identity is not verified by the INSi teleservice: nothing was transmitted. Verify the identity, then try again.',
    'source-modifiee':
      'The original message changed since it was shown: the report no longer matches. Reload the view and check before confirming.',
    'document-invalide':
      'The document to transmit is incomplete (a required piece of information is missing). Nothing was sent; complete the record and try again.',
    'politique-sortie':
      'The installation’s security policy forbids sending this data to this service. Nothing left the computer.',
    'segur-non-configure':
      'Transmission of reports is not configured on this installation yet (sender not declared). Contact your support.',
    'voie-indisponible':
      'The chosen transmission channel is not available. Nothing was sent; try again later or contact your support.',
    'adresse-illisible':
      'Pravelon cannot find the server of this address. Check the address, or enter the mail server by hand.',
    'mailiz-psc':
      'A Mailiz mailbox opens with Pro Santé Connect (CPS or e-CPS card), not with a password. Sign in again with Pro Santé Connect.',
    'mot-de-passe-requis': 'Both the address and the mailbox’s app password are needed.',
    'non-supporte': 'This action is not available on this installation.',
    'connexion-boite': 'Connecting to the mailbox failed. The detail is given below.',
    inconnu:
      'An unexpected error occurred. Try again; if it happens again, its detail is written in the diagnostic log sent to support.',
  },
  common: {
    close: 'Close',
    none: 'none',
    networkError: 'Agent unreachable. Check the connection and try again.',
    working: 'Working…',
    busyTask: 'Operation in progress',
    noticeClose: 'Close the notification',
    requestError: 'The request failed.',
    timeout: 'No answer in time.',
    unknownAccount: 'Unknown account.',
    notFound: 'Item not found: it may have been deleted or moved.',
    unknownUser: 'unidentified user',
  },
  empty: {
    noAccount: 'No account. Run a fetch first.',
    noResults: 'No results.',
    selectEntry: 'Choose an entry on the left to read it.',
    nothingToReview: 'Nothing to review.',
    noThreads: 'No threads.',
    nothingToValidate: 'Nothing to validate.',
    noMessages: 'No message in this folder.',
    loading: 'Loading…',
    noDigests: 'No digest yet.',
  },
  review: {
    accountsLegend: 'Mailboxes in the review',
    excludedByGuard: {
      one: '{n} entry set aside by the grounding guard: a value could not be found in the message.',
      other:
        '{n} entries set aside by the grounding guard: a value could not be found in the message.',
    },
    upToDateTitle: 'Everything is taken into account.',
    upToDateNote: 'New messages will appear here at the next fetch.',
    since: 'Since your last visit, on {date}.',
    countWithNew: { one: '{n} message{extra}', other: '{n} messages{extra}' },
    patients: 'Patients: {names}',
    newSuffix: { one: ' · {n} new', other: ' · {n} new' },
  },
  decisions: {
    acknowledged: {
      label: 'Taken into account',
      hint: 'You have read it; the entry comes back when a new message arrives.',
    },
    kept: { label: 'Keep', hint: 'The entry stays in the review.' },
    archived: { label: 'Archive', hint: 'Take the entry out of the review and file it.' },
    deleted: {
      label: 'Delete',
      hint: 'Remove the entry from the review for good.',
      confirm: 'Confirm: remove for good',
    },
    validatedOn: 'Validated on {date}',
    reopenedTail: { one: ' — reopened by {n} message', other: ' — reopened by {n} messages' },
    unchangedTail: ' — nothing new since',
  },
  attentionReasons: {
    'to-verify': { one: '{n} point to verify', other: '{n} points to verify' },
    decisive: { one: '{n} decisive item', other: '{n} decisive items' },
    actionable: 'to act on',
    unresolved: 'file not identified',
    fresh: { one: '{n} new', other: '{n} new' },
    omitted: { one: '{n} folded point', other: '{n} folded points' },
    volume: { one: '{n} message', other: '{n} messages' },
  },
  digest: {
    noneForSender: 'No digest cites {address} yet.',
    synthesisTitle: 'Synthesis',
    extractive: 'verbatim extraction',
    assisted: 'assisted condensation',
    extractiveNote: 'Each point is taken word for word from the cited message.',
    noFacts: 'No factual item identified.',
    omitted: { one: '{n} point not shown', other: '{n} points not shown' },
    toVerifyHead: 'To verify — source message',
    toVerifyMore: 'Show the {n} other points to verify',
    sourcesHead: 'Sources',
    citation: 'Open source {n}',
    patientUnknown: 'Patient not named in the document',
    translate: 'Translate into {language}',
    translating:
      'Translating on this workstation… (the first time, the language model is downloaded)',
    machineTranslation:
      'Machine translation, made on this workstation — the original text prevails:',
    translateFailed:
      'The translation could not be made on this workstation. Try again; the original text stays shown.',
    machineTranslationHestramo: 'Machine translation by Hestramo — the original text prevails:',
  },
  message: {
    openInHostMissing:
      'This message is not in the page shown by the mail client: it may have been moved.',
    unread: 'unread',
    withAttachments: 'attachment',
    noSubject: '(no subject)',
    open: 'Open',
    follow: 'Follow',
    unfollow: 'Stop following',
    markUnread: 'Mark as unread',
    openInHost: 'Open in the mail view',
    moveTo: 'Move to…',
    delete: 'Delete',
    hostNotFound: 'The mail view did not find this message.',
    hostFailed: 'The mail view could not do this.',
    backToDigest: 'Back to the digest',
    actions: 'Message actions',
    attachmentsHead: 'Attachments',
    unreadableAttachment: 'unreadable without OCR, never summarised',
  },
  reviewReasons: {
    'insi-unavailable': 'INSi teleservice unavailable',
    'insi-not-found': 'No identity found by INSi',
    'insi-ambiguous': 'Several possible identities according to INSi',
    'insi-not-confirmed': 'Identity not confirmed by INSi',
    'matricule-conflict': 'Matricule differs from the one INSi returned',
    'traits-mismatch': 'Identity traits do not match',
    'traits-insufficient': 'Not enough identity traits',
    'entity-unclear': 'Patient file unclear',
    'ocr-evidence': 'Content read by OCR',
    'multiple-hprim-attachments': 'Several HPRIM files in the message',
    'ins-recu': 'INS read from a received document',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'The matricule quoted by the report is not that of the identity INSi returned.',
    traitsMismatch: 'Mismatch on: {fields}.',
    usedNameOnly: 'The report gives only the used name, compared with the birth name.',
    birthDateImpossible: 'The report’s date of birth does not exist in the calendar.',
    traitsInsufficient: 'Traits compared: {fields} — not enough for a strong match.',
    entityAmbiguous: 'Several possible patient files: {candidates}.',
    entityNone: 'No patient file recognised in the message.',
    ocrEvidence: 'Part of the content comes from OCR: check it against the source.',
    multipleHprimAttachments:
      'The message carries several HPRIM files: a laboratory mail may group several patients.',
    insRecu:
      'The INS comes from a document attached to a mail whose sender is not authenticated: only your confirmation produces a document.',
  },
  traitLabels: {
    nom: 'name',
    prénom: 'first name',
    'date de naissance': 'date of birth',
    sexe: 'sex',
  },
  validationQueue: {
    chainNote:
      'No INSi teleservice is connected on this installation: no report is filed automatically and no entry can be confirmed.',
    pending: '{n} pending',
    settledSuffix: { one: ' · {n} handled', other: ' · {n} handled' },
    scanButton: 'Screen the messages',
    unknownPatient: 'Unidentified patient',
    confirmedOn: 'Confirmed on {date}',
    rejectedOn: 'Dismissed on {date}',
    emptyTitle: 'Nothing to validate.',
    emptyNote: 'Reports whose patient is uncertain will wait here for your decision.',
    scanToast: 'Messages screened: {scanned} — queued: {queued}.',
  },
  validation: {
    question: 'Which patient does “{title}” belong to?',
    claimedHead: 'What the report says',
    claimedName: 'Name: {value}',
    claimedBirthDate: 'Born: {value}',
    claimedMatricule: 'Matricule: {value}',
    claimedEmpty: 'The report does not name the patient.',
    claimedFootnote: 'A claim, never an identity.',
    verifiedHead: 'What the teleservice returned',
    verifiedLine: '{names}, born {birthDate}, sex {sex}',
    verifiedIns: 'INS {matricule} ({kind})',
    verifiedBy: 'Verified on {date} by {service}',
    unverifiedNote: 'No identity was verified for this report.',
    candidatesHead: 'Identities cited',
    contentHead: 'Content',
    contentOcr: 'Read by OCR',
    contentVerbatim: 'Text of the report',
    noFindings: 'No measured results.',
    valuesNote: 'Values copied as they stand',
    referenceRange: 'ref. {range}',
    sourceMeta: 'Received on {date} from {sender}',
    sourceHprim: 'HPRIM file',
    sourceAttachment: 'Attachment',
    sourceBody: 'Message body',
    viewSource: 'View the source message',
    pendingNote: 'Waiting for your decision.',
    confirmedBy: 'Confirmed by {by} on {date}',
    confirmedDocTail: ' — document {id}',
    rejectedBy: 'Dismissed by {by} on {date}',
    rejectedNoteTail: ' — “{note}”',
    reopen: 'Reopen',
    confidentialityLabel: 'Document confidentiality',
    confidentialityPlaceholder: 'Choose…',
    confidentialityN: 'Normal',
    confidentialityR: 'Restricted',
    confidentialityV: 'Very restricted',
    confidentialityRequiredNote: 'Choose a confidentiality to confirm.',
    confirmButton: 'Yes, this is {name}',
    rejectButton: 'Not for this patient file',
    rejectNoteLabel: 'Reason (optional)',
    cannotConfirmNote:
      'Without an identity verified by INSi this entry cannot be confirmed: dismiss it or leave it pending.',
    reopenedToast: 'Entry reopened.',
    deliveredToast: 'Document delivered to the MSSanté mailbox.',
    producedToast: 'Document produced — no transport connected, nothing was sent.',
    dismissedToast: 'Report dismissed. Nothing was sent, nothing was erased.',
  },
  settings: {
    title: 'Settings',
    close: 'Close',
    declarationsHead: 'Declarations',
    declarationsNote: 'They commit you.',
    declaredOn: 'Declared on {date}.',
    neverDeclared: 'Never declared — the default applies.',
    clientStatus: 'Installation status',
    status: { standard: 'Standard', sensitive: 'Sensitive', isolated: 'Isolated' },
    domainSante: 'Medical vocabulary',
    summaryConsent: 'Summary written by the engine',
    preferencesHead: 'Preferences',
    groupByLabel: 'Grouping',
    groupBy: { entity: 'By record', sender: 'By sender', thread: 'By thread' },
    maxPoints: 'Points per digest',
    language: 'Display language',
    themeLabel: 'Appearance',
    theme: { auto: 'System', light: 'Light', dark: 'Dark' },
    erasureHead: 'Right to erasure',
    erasureNote:
      'Type the mailbox address to erase everything PRAVELON keeps of it on this computer.',
    eraseLabel: 'Address to erase: {address}',
    erase: 'Erase this mailbox',
    erased: { one: '{n} item erased.', other: '{n} items erased.' },
  },
  help: {
    title: 'Help and shortcuts',
    unknown: 'No help for this view.',
    ask: {
      label: 'Ask a question',
      placeholder: 'For example: why does fetching fail?',
      button: 'Ask',
      unknown: 'I don’t know: this question matches no written help.',
      stateUnknown: 'The agent has not yet reported the fetch state.',
      keywords: {
        state: 'fetch|sync|mail arriv|connection|account',
        review: 'review|acknowledge',
        messages: 'message|folder|mailbox|unread',
        threads: 'thread|conversation',
        digests: 'digest|summary|synthesis|condens',
        report: 'report|read only',
        validation: 'validation|validate|patient|clinical',
        settings: 'setting|language|theme|appearance|erase|declaration',
      },
    },
    view: {
      review:
        'The review gathers what arrived since your last visit, most urgent first. “Acknowledged” puts an entry away until the next message.',
      messages:
        'The messages of the chosen folder, newest first. PRAVELON reads and condenses; it sends nothing.',
      threads: 'Threads group the messages of one conversation.',
      digests:
        'Each digest copies word for word the points of the messages it cites; each point links to its source.',
      report:
        'The report shows the review read only: no decision, and the window since the last visit stays open.',
      validation:
        'Reports whose patient is uncertain wait here for your decision. You confirm which patient; nothing is sent without your click.',
      settings:
        'Settings hold the installation’s declarations, your display preferences and the right to erasure.',
    },
    state: {
      noAccount: 'No mailbox is fetched on this computer yet.',
      releveOk: 'The last fetch succeeded at {time}.',
      relevePending: 'The first fetch is running.',
      releveFailed: 'Fetching mail fails: see the details at the foot of the left column.',
    },
  },
  shortcuts: {
    title: 'Keyboard shortcuts',
    search: '/: search',
    openSettings: ',: open the settings',
    navigateList: 'Arrows, Home, End: move through the list',
    navigateTabs: 'Left and right arrows on the tabs: change view',
    close: 'Escape: close',
    help: '?: this help',
  },
};
