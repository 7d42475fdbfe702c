/** Italian. */

import type { Pack } from './pack.ts';

export const it: Pack = {
  boot: {
    agentUnreachable: 'Agente irraggiungibile: {message}',
    loadFailed: 'Non è stato possibile caricare questa vista: {message}',
  },
  auth: {
    title: 'Accesso richiesto',
    body: 'PRAVELON sintetizza la sua corrispondenza: acceda con la sua identità Zortak per continuare.',
    button: 'Accedi con Zortak',
    noAccount: 'Non ha ancora un account?',
    registerLink: 'Crea un account Zortak',
    workstation:
      'Apri PRAVELON dalla posta di questo computer: questa pagina si apre solo tramite il suo collegamento.',
    framed:
      'L’accesso avviene in una scheda PRAVELON aperta a parte, non nella posta: apra http://127.0.0.1:7845 nel suo browser, acceda e poi torni qui.',
  },
  accountAdd: {
    failedTitle: 'Non è stato possibile aggiungere la casella',
    title: 'Aggiungi la sua casella di posta',
    repairTitle: 'Correggi le credenziali di {address}',
    body: 'PRAVELON scarica la casella su questa postazione e non invia nulla: né risposte né messaggi. Le credenziali restano su questo dispositivo.',
    operatorLabel: 'Tipo di casella',
    operatorStandard: 'Casella di posta standard',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Indirizzo',
    passwordLabel: 'Password per le app',
    passwordHint:
      'Creata nelle impostazioni di sicurezza della sua posta; non è necessariamente la sua password abituale.',
    tokenLabel: 'Token Pro Santé Connect',
    tokenHint: 'Ottenuto accedendo con la carta CPS o e-CPS.',
    advanced: 'Impostazioni avanzate',
    hostLabel: 'Server IMAP',
    hostPlaceholder: 'rilevato automaticamente',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Porta',
    secureLabel: 'Crittografia',
    secureAuto: 'Automatica',
    secureYes: 'Sì (TLS)',
    secureNo: 'No (STARTTLS)',
    mailboxLabel: 'Cartella',
    submit: 'Verifica e connetti',
    cancel: 'Annulla',
  },
  nav: {
    switchAccount: 'Cambia account (attuale: {address})',
    resizeSidebar: 'Ridimensiona la colonna delle cartelle',
    resizeList: 'Ridimensiona l’elenco',
    settings: 'Impostazioni',
    settingsUndeclared: 'Impostazioni — stato dell’installazione mai dichiarato',
    publisher: 'Pubblicato da CALWEND',
    noAccount: 'nessun account',
    skipToContent: 'Vai al contenuto',
    unreadCount: { one: '{n} non letto', other: '{n} non letti' },
  },
  privacy: {
    localLabel: 'Elaborazione locale',
    localNote: 'Nessun dato lascia questo dispositivo.',
    unencryptedLabel: 'Archivio non cifrato',
    unencryptedNote:
      'I messaggi scaricati sono conservati su questa postazione senza cifratura dell’archivio.',
  },
  releve: {
    pending: 'Primo scaricamento in corso…',
    lastAt: 'Posta scaricata alle {time}',
    failed: 'Lo scaricamento della posta non riesce',
    failedNote: 'La revisione mostra solo ciò che era già stato scaricato.',
    staleNote:
      'Nessuno scaricamento è ancora riuscito — la revisione mostra solo ciò che è già nell’archivio.',
    since: 'Dal {date}',
    lastGood: 'Ultimo scaricamento riuscito: {date}',
    neverGood: 'Nessuno scaricamento è ancora riuscito',
    serverAnswer: 'Risposta del server: {detail}',
    repair: 'Correggi le credenziali',
    problem: {
      auth: {
        title: 'Credenziali rifiutate dal server',
        action:
          'La password per le app potrebbe essere scaduta o revocata: ne inserisca una nuova.',
      },
      tls: {
        title: 'Connessione sicura impossibile',
        action:
          'Il certificato o la crittografia del server non sono accettati: verifichi il server e la porta.',
      },
      quota: {
        title: 'Il fornitore limita le connessioni',
        action: 'Troppe connessioni o quota raggiunta: il prossimo scaricamento riproverà da sé.',
      },
      mailbox: {
        title: 'Cartella non trovata sul server',
        action:
          'La cartella scaricata non esiste o non esiste più: ne verifichi il nome nelle impostazioni avanzate.',
      },
      network: {
        title: 'Server di posta irraggiungibile',
        action:
          'Verifichi la connessione a Internet della postazione; il prossimo scaricamento riproverà.',
      },
      unknown: {
        title: 'Lo scaricamento non è riuscito',
        action: 'Non è stato possibile individuare la causa; il prossimo scaricamento riproverà.',
      },
      'never-provisioned': {
        title: 'Nessuna casella trasmessa',
        action: 'Apra Voldrane affinché trasmetta le caselle a PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'In attesa della posta',
        action: 'Voldrane trasmette la casella al suo avvio; lo apra se l’attesa si prolunga.',
      },
      misconfigured: {
        title: 'Scaricamento configurato in modo errato',
        action: 'Le impostazioni della casella sono illeggibili o incomplete: le corregga.',
      },
      disabled: {
        title: 'Scaricamento disattivato',
        action: 'Lo scaricamento automatico è disattivato su questa installazione.',
      },
      stale: {
        title: 'Nessuno scaricamento recente',
        action:
          'Lo scaricamento non riesce più da molto tempo senza segnalare errori: riavvii PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agente irraggiungibile',
        action:
          'Il motore di PRAVELON non risponde; questa pagina riprenderà da sé al suo ritorno.',
      },
    },
  },
  search: {
    placeholder: 'Cerca',
    resultsStatus: { one: '{n} risultato.', other: '{n} risultati.' },
  },
  tabs: {
    review: 'Revisione',
    messages: 'Messaggi',
    threads: 'Discussioni',
    digests: 'Sintesi',
    report: 'Rapporto',
    validation: 'Convalida',
    pendingCount: '{n} in attesa',
  },
  errors: {
    delai:
      'Pravelon impiega troppo tempo a rispondere: la casella è voluminosa e il calcolo non è riuscito a terminare. Attenda un istante e riprovi — non è andato perso nulla.',
    'agent-arrete':
      'Il motore di Pravelon non risponde più: si è arrestato o si sta riavviando. Chiuda e riapra Pravelon da Voldrane; se il problema persiste, esca da Voldrane e lo riavvii.',
    'session-expiree':
      'La sua sessione è scaduta. Acceda di nuovo per continuare: non è stato modificato nulla.',
    'acces-revoque':
      'Il suo accesso a Pravelon è stato revocato dall’amministratore dello studio. Lo contatti se ritiene che si tratti di un errore.',
    'acces-refuse':
      'Questa azione non è consentita per il suo account o il suo ruolo (ad esempio, la segreteria non ha accesso al contenuto clinico).',
    version:
      'Pravelon e il suo motore non hanno la stessa versione. Chiuda e riapra Pravelon; se il problema persiste, aggiorni Voldrane (Impostazioni › Aggiornamenti).',
    'compte-inconnu':
      'Questa casella non è (o non è più) nota a Pravelon: potrebbe essere stata rimossa. In Voldrane, riapra Pravelon affinché gli venga ritrasmessa; altrimenti la aggiunga di nuovo («Aggiungi la sua casella di posta»).',
    introuvable:
      'Questo elemento non esiste più: è stato eliminato, spostato o già gestito dopo la visualizzazione. Ricarichi la vista.',
    'saisie-incomplete':
      'Manca un’informazione per eseguire questa azione (selezione, indirizzo, nome o firma). La completi e ricominci.',
    'trop-volumineux':
      'La richiesta è troppo voluminosa (troppi elementi selezionati o testo troppo lungo). Riduca la selezione e ricominci.',
    'garde-fou':
      'Pravelon ha scartato questo risultato: un valore non si ritrovava parola per parola nel messaggio originale. Per sicurezza, la voce resta nella sua versione originale, senza nulla di inventato.',
    'assistance-indisponible':
      'L’assistenza IA non ha potuto rispondere (servizio non disponibile o risposta inutilizzabile). La voce resta nella sua versione originale, senza IA; riprovi più tardi.',
    'base-occupee':
      'Il database di Pravelon è occupato (è in corso uno scaricamento della posta). Riprovi tra qualche secondo.',
    disque:
      'Pravelon non può più scrivere sul disco (disco pieno o permessi insufficienti). Liberi spazio e riprovi.',
    'reference-manquante':
      'Un elemento collegato non esiste più (casella o professionista eliminato nel frattempo). Ricarichi Pravelon e ricominci.',
    'deja-en-cours': 'Questa operazione è già in corso. Attenda che termini prima di rilanciarla.',
    'deja-decide':
      'Questa voce è già stata gestita. La riapra prima se desidera cambiare la decisione.',
    'identite-non-verifiee':
      'L’identità del paziente non è verificata dal teleservizio INSi: non è stato trasmesso nulla. Verifichi l’identità e ricominci.',
    'source-modifiee':
      'Il messaggio originale è cambiato dopo la visualizzazione: il referto non corrisponde più. Ricarichi la vista e verifichi prima di confermare.',
    'document-invalide':
      'Il documento da trasmettere è incompleto (manca un’informazione obbligatoria). Non è stato inviato nulla; completi la cartella e ricominci.',
    'politique-sortie':
      'I criteri di sicurezza dell’installazione vietano di inviare questi dati a questo servizio. Nulla è uscito dalla postazione.',
    'segur-non-configure':
      'La trasmissione dei referti non è ancora configurata su questa installazione (emittente non dichiarato). Contatti la sua assistenza.',
    'voie-indisponible':
      'Il canale di trasmissione scelto non è disponibile. Non è stato inviato nulla; riprovi più tardi o contatti la sua assistenza.',
    'adresse-illisible':
      'Pravelon non trova il server di questo indirizzo. Verifichi l’indirizzo oppure indichi manualmente il server di posta.',
    'mailiz-psc':
      'Una casella Mailiz si apre tramite Pro Santé Connect (carta CPS o e-CPS), non con una password. Acceda di nuovo tramite Pro Santé Connect.',
    'mot-de-passe-requis':
      'Sono necessari sia l’indirizzo sia la password per le app della casella.',
    'non-supporte': 'Questa azione non è disponibile su questa installazione.',
    'connexion-boite':
      'La connessione alla casella non è riuscita. Il dettaglio è indicato qui sotto.',
    inconnu:
      'Si è verificato un errore imprevisto. Riprovi; se si ripete, il dettaglio è annotato nel registro diagnostico inviato all’assistenza.',
  },
  common: {
    close: 'Chiudi',
    none: 'nessuno',
    networkError: 'Agente irraggiungibile. Verifichi la connessione e riprovi.',
    working: 'Elaborazione in corso…',
    busyTask: 'Operazione in corso',
    noticeClose: 'Chiudi la notifica',
    requestError: 'La richiesta non è riuscita.',
    timeout: 'Nessuna risposta in tempo.',
    unknownAccount: 'Account sconosciuto.',
    notFound: 'Elemento non trovato: potrebbe essere stato eliminato o spostato.',
    unknownUser: 'utente non identificato',
  },
  empty: {
    noAccount: 'Nessun account. Avvii prima uno scaricamento.',
    noResults: 'Nessun risultato.',
    selectEntry: 'Scelga una voce a sinistra per leggerla.',
    nothingToReview: 'Nulla da rivedere.',
    noThreads: 'Nessuna discussione.',
    nothingToValidate: 'Nulla da convalidare.',
    noMessages: 'Nessun messaggio in questa cartella.',
    loading: 'Caricamento…',
    noDigests: 'Per ora nessuna sintesi.',
  },
  review: {
    mailboxes: 'Caselle della revisione',
    accountsLegend: 'Caselle della revisione',
    excludedByGuard: {
      one: '{n} voce scartata dal controllo di ancoraggio: un valore non si ritrovava nel messaggio.',
      other:
        '{n} voci scartate dal controllo di ancoraggio: un valore non si ritrovava nel messaggio.',
    },
    upToDateTitle: 'Tutto è stato preso in carico.',
    upToDateNote: 'I nuovi messaggi compariranno qui al prossimo scaricamento.',
    since: 'Dalla sua ultima visita, il {date}.',
    countWithNew: { one: '{n} messaggio{extra}', other: '{n} messaggi{extra}' },
    patients: 'Pazienti: {names}',
    newSuffix: { one: ' · {n} nuovo', other: ' · {n} nuovi' },
  },
  decisions: {
    acknowledged: {
      label: 'Preso in carico',
      hint: 'Ha letto; la voce ritorna se arriva un nuovo messaggio.',
    },
    kept: { label: 'Da tenere', hint: 'La voce resta nella revisione.' },
    archived: { label: 'Archivia', hint: 'Togli la voce dalla revisione e archiviala.' },
    deleted: {
      label: 'Elimina',
      hint: 'Rimuovi definitivamente la voce dalla revisione.',
      confirm: 'Conferma: rimuovi definitivamente',
    },
    validatedOn: 'Convalidato il {date}',
    reopenedTail: { one: ' — riaperto da {n} messaggio', other: ' — riaperto da {n} messaggi' },
    unchangedTail: ' — nulla di nuovo da allora',
  },
  attentionReasons: {
    'to-verify': { one: '{n} punto da verificare', other: '{n} punti da verificare' },
    decisive: { one: '{n} elemento decisivo', other: '{n} elementi decisivi' },
    actionable: 'da gestire',
    unresolved: 'cartella non identificata',
    fresh: { one: '{n} nuovo', other: '{n} nuovi' },
    omitted: { one: '{n} punto compresso', other: '{n} punti compressi' },
    volume: { one: '{n} messaggio', other: '{n} messaggi' },
  },
  digest: {
    noneForSender: 'Per ora nessuna sintesi di {address}.',
    synthesisTitle: 'Sintesi',
    extractive: 'estrazione letterale',
    assisted: 'sintesi assistita',
    extractiveNote: 'Ogni punto è ripreso parola per parola dal messaggio citato.',
    noFacts: 'Nessun elemento fattuale individuato.',
    omitted: { one: '{n} punto non visualizzato', other: '{n} punti non visualizzati' },
    toVerifyHead: 'Da verificare — messaggio di origine',
    toVerifyMore: 'Mostra gli altri {n} punti da verificare',
    relatedHead: 'Documenti collegati',
    relatedTab: 'Documenti collegati',
    relatedNone: 'Nessun documento Fentrum per questa cartella clinica.',
    dock: {
      label: 'Pannello laterale',
      side: 'Cambia lato',
      min: 'Riduci',
      max: 'Ingrandisci',
    },
    sourcesHead: 'Fonti',
    citation: 'Apri la fonte {n}',
    patientUnknown: 'Paziente non nominato nel documento',
    translate: 'Traduci in {language}',
    translating:
      'Traduzione su questa postazione… (la prima volta viene scaricato il modello della lingua)',
    machineTranslation:
      'Traduzione automatica eseguita su questa postazione — fa fede il testo originale:',
    translateFailed:
      'Non è stato possibile tradurre su questa postazione. Riprovi; il testo originale resta visualizzato.',
    machineTranslationHestramo: 'Traduzione automatica di Hestramo — fa fede il testo originale:',
  },
  message: {
    openInHostMissing:
      'Questo messaggio non è nella pagina visualizzata della posta: potrebbe essere stato spostato.',
    unread: 'non letto',
    withAttachments: 'allegato',
    noSubject: '(senza oggetto)',
    open: 'Apri',
    follow: 'Contrassegna',
    unfollow: 'Rimuovi il contrassegno',
    markUnread: 'Segna come non letto',
    openInHost: 'Apri nella posta',
    moveTo: 'Sposta in…',
    delete: 'Elimina',
    hostNotFound: 'La posta non ha trovato questo messaggio.',
    hostFailed: 'La posta non è riuscita a eseguire questa azione.',
    backToDigest: 'Torna alla sintesi',
    actions: 'Azioni sul messaggio',
    attachmentsHead: 'Allegati',
    unreadableAttachment: 'illeggibile senza OCR, mai riassunto',
  },
  reviewReasons: {
    'insi-unavailable': 'Teleservizio INSi non disponibile',
    'insi-not-found': 'Nessuna identità trovata da INSi',
    'insi-ambiguous': 'Diverse identità possibili secondo INSi',
    'insi-not-confirmed': 'Identità non confermata da INSi',
    'matricule-conflict': 'Numero di matricola diverso da quello di INSi',
    'traits-mismatch': 'Tratti identificativi discordanti',
    'traits-insufficient': 'Tratti identificativi insufficienti',
    'entity-unclear': 'Cartella clinica incerta',
    'ocr-evidence': 'Contenuto letto tramite OCR',
    'multiple-hprim-attachments': 'Diversi file HPRIM nel messaggio',
    'ins-recu': 'INS letto in un documento ricevuto',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Il numero di matricola citato nel referto non è quello dell’identità restituita da INSi.',
    traitsMismatch: 'Discordanza su: {fields}.',
    usedNameOnly:
      'Il referto riporta solo il cognome d’uso, confrontato con il cognome di nascita.',
    birthDateImpossible: 'La data di nascita del referto non esiste nel calendario.',
    traitsInsufficient: 'Tratti confrontati: {fields} — non sufficienti per una concordanza forte.',
    entityAmbiguous: 'Diverse cartelle possibili: {candidates}.',
    entityNone: 'Nessuna cartella clinica riconosciuta nel messaggio.',
    ocrEvidence: 'Una parte del contenuto proviene da una lettura OCR: la ricontrolli sulla fonte.',
    multipleHprimAttachments:
      'Il messaggio contiene diversi file HPRIM: un invio di laboratorio può raggruppare più pazienti.',
    insRecu:
      'L’INS proviene da un documento allegato a un’email il cui mittente non è autenticato: solo la sua conferma produce un documento.',
  },
  traitLabels: {
    nom: 'cognome',
    prénom: 'nome',
    'date de naissance': 'data di nascita',
    sexe: 'sesso',
  },
  validationQueue: {
    chainNote:
      'Nessun teleservizio INSi collegato a questa installazione: nessun referto viene classificato automaticamente e nessuna voce può essere confermata.',
    pending: '{n} in attesa',
    settledSuffix: { one: ' · {n} trattato', other: ' · {n} trattati' },
    scanButton: 'Esamina i messaggi',
    unknownPatient: 'Paziente non identificato',
    confirmedOn: 'Confermato il {date}',
    rejectedOn: 'Scartato il {date}',
    emptyTitle: 'Niente da convalidare.',
    emptyNote: 'I referti il cui paziente non è certo attenderanno qui la Sua decisione.',
    scanToast: 'Messaggi esaminati: {scanned} — in coda: {queued}.',
  },
  validation: {
    question: 'A quale paziente associare «{title}»?',
    claimedHead: 'Cosa dice il referto',
    claimedName: 'Nome: {value}',
    claimedBirthDate: 'Nato/a il: {value}',
    claimedMatricule: 'Matricola: {value}',
    claimedEmpty: 'Il referto non nomina il paziente.',
    claimedFootnote: 'Un’affermazione, mai un’identità.',
    verifiedHead: 'Cosa restituisce il teleservizio',
    verifiedLine: '{names}, nato/a il {birthDate}, sesso {sex}',
    verifiedIns: 'INS {matricule} ({kind})',
    verifiedBy: 'Verificato il {date} da {service}',
    unverifiedNote: 'Nessuna identità è stata verificata per questo referto.',
    candidatesHead: 'Identità citate',
    contentHead: 'Contenuto',
    contentOcr: 'Letto tramite OCR',
    contentVerbatim: 'Testo del referto',
    noFindings: 'Nessun risultato numerico.',
    valuesNote: 'Valori riportati così come sono',
    referenceRange: 'rif. {range}',
    sourceMeta: 'Ricevuto il {date} da {sender}',
    sourceHprim: 'File HPRIM',
    sourceAttachment: 'Allegato',
    sourceBody: 'Corpo del messaggio',
    viewSource: 'Visualizza il messaggio di origine',
    pendingNote: 'In attesa della Sua decisione.',
    confirmedBy: 'Confermato da {by} il {date}',
    confirmedDocTail: ' — documento {id}',
    rejectedBy: 'Scartato da {by} il {date}',
    rejectedNoteTail: ' — «{note}»',
    reopen: 'Riapri',
    confidentialityLabel: 'Riservatezza del documento',
    confidentialityPlaceholder: 'Scegliere…',
    confidentialityN: 'Normale',
    confidentialityR: 'Riservato',
    confidentialityV: 'Molto riservato',
    confidentialityRequiredNote: 'Scelga un livello di riservatezza per confermare.',
    confirmButton: 'Sì, è {name}',
    rejectButton: 'Non è per questa cartella clinica',
    rejectNoteLabel: 'Motivo (facoltativo)',
    cannotConfirmNote:
      'Senza un’identità verificata da INSi, questa voce non può essere confermata: la scarti o la lasci in attesa.',
    reopenedToast: 'Voce riaperta.',
    deliveredToast: 'Documento depositato nella casella MSSanté.',
    producedToast: 'Documento prodotto — nessun trasporto collegato, non è stato inviato nulla.',
    dismissedToast: 'Referto scartato. Non è stato inviato né cancellato nulla.',
  },
  settings: {
    learnedHead: 'Cosa ha imparato lo smistamento',
    learnedNone: 'Ancora nessuna regola di smistamento: le Sue correzioni del tipo le creano.',
    ruleScope: {
      message: 'per il messaggio',
      sender: 'per il mittente',
      domain: 'per il dominio',
    },
    ruleSource: {
      user: 'corretto da Lei',
      learned: 'appreso dalle Sue correzioni',
    },
    forget: 'Dimentica',
    forgotten: 'Regola dimenticata.',
    practitionersHead: 'Professionisti dello studio',
    practitionersNone: 'Nessun professionista dichiarato.',
    practitionerLabel: 'Dichiarare un professionista',
    practitionerAdd: 'Dichiara',
    practitionerAdded: 'Professionista dichiarato: {name}.',
    workstationsHead: 'Postazioni dello studio',
    workstationsNone: 'Nessuna postazione associata.',
    validUntil: 'valido fino al {date}',
    noExpiry: 'senza scadenza',
    revoke: 'Revoca',
    revoked: 'Postazione revocata: {name}.',
    revokeFailed: 'Non è stato possibile revocare la postazione {name}.',
    installationHead: 'Questa installazione',
    storeEncrypted: 'Archivio cifrato su questo computer.',
    storeUnencrypted:
      'Archivio non cifrato: i messaggi scaricati sono conservati in chiaro su questo computer.',
    noPractitioner: 'nessun professionista associato',
    title: 'Impostazioni',
    close: 'Chiudi',
    declarationsHead: 'Dichiarazioni',
    declarationsNote: 'Sono vincolanti.',
    declaredOn: 'Dichiarato il {date}.',
    neverDeclared: 'Mai dichiarato — si applica il valore predefinito.',
    clientStatus: 'Stato dell’installazione',
    status: { standard: 'Standard', sensitive: 'Sensibile', isolated: 'Isolata' },
    domainSante: 'Vocabolario medico',
    summaryConsent: 'Riassunto redatto dal motore',
    preferencesHead: 'Preferenze',
    groupByLabel: 'Raggruppamento',
    groupBy: { entity: 'Per cartella', sender: 'Per mittente', thread: 'Per discussione' },
    maxPoints: 'Punti per sintesi',
    language: 'Lingua di visualizzazione',
    themeLabel: 'Aspetto',
    theme: { auto: 'Sistema', light: 'Chiaro', dark: 'Scuro' },
    erasureHead: 'Diritto alla cancellazione',
    erasureNote:
      'Digiti l’indirizzo della casella per cancellare tutto ciò che PRAVELON ne conserva su questa postazione.',
    eraseLabel: 'Indirizzo da cancellare: {address}',
    erase: 'Cancella questa casella',
    erased: { one: '{n} elemento cancellato.', other: '{n} elementi cancellati.' },
  },
  help: {
    title: 'Guida e scorciatoie',
    unknown: 'Nessuna guida per questa vista.',
    ask: {
      label: 'Porre una domanda',
      placeholder: 'Ad esempio: perché lo scaricamento non riesce?',
      button: 'Chiedi',
      unknown: 'Non lo so: questa domanda non corrisponde a nessuna guida scritta.',
      stateUnknown: 'L’agente non ha ancora comunicato lo stato dello scaricamento.',
      groundingQuestion: 'Domanda dell’utente: {question}',
      degraded: 'Hestramo non è raggiungibile: risposta locale, senza IA.',
      aiCredit: 'Risposta generata da {provider} (IA).',
      commandPrompt: 'Eseguire: {title}?',
      commandDo: 'Esegui',
      commandCancel: 'Annulla',
      commandDone: 'Fatto.',
      commandFailed: 'L’azione non è riuscita. Riprovi.',
      thinking: {
        1: 'Leggo la sua domanda…',
        2: 'Raccolgo l’aiuto scritto…',
        3: 'Sto riflettendo…',
        4: 'Preparo la risposta…',
        5: 'Quasi pronto…',
        6: 'Ancora un istante…',
      },
      keywords: {
        state: 'scaricamento|scaricare|posta arriva|sincronizz|connessione|account',
        review: 'revisione|preso in carico|da rivedere|nuovo',
        messages: 'messaggio|cartella|casella|non letto',
        threads: 'discussione|conversazione|scambio',
        digests: 'digest|sintesi|riassunto|condens',
        report: 'rapporto|sola lettura',
        validation: 'convalida|convalidare|paziente|referto',
        settings: 'impostazion|lingua|tema|aspetto|cancellazione|dichiarazione',
      },
    },
    view: {
      review:
        'La revisione raccoglie ciò che è arrivato dalla Sua ultima visita, prima il più urgente. «Preso in carico» mette da parte una voce fino al messaggio successivo.',
      messages:
        'I messaggi della cartella scelta, dal più recente al più vecchio. PRAVELON legge e sintetizza; non invia nulla.',
      threads: 'Le discussioni raggruppano i messaggi di una stessa conversazione.',
      digests:
        'Ogni sintesi riprende parola per parola i punti dei messaggi che cita; ogni punto rimanda alla sua fonte.',
      report:
        'Il rapporto mostra la revisione in sola lettura: nessuna decisione, e la finestra dall’ultima visita resta aperta.',
      validation:
        'I referti il cui paziente non è certo attendono qui la Sua decisione. Lei conferma quale paziente; nulla viene inviato senza il Suo clic.',
      settings:
        'Le impostazioni contengono le dichiarazioni dell’installazione, le Sue preferenze di visualizzazione e il diritto alla cancellazione.',
    },
    state: {
      noAccount: 'Nessuna casella viene ancora scaricata su questo computer.',
      releveOk: 'L’ultimo scaricamento è riuscito alle {time}.',
      relevePending: 'Il primo scaricamento è in corso.',
      releveFailed:
        'Lo scaricamento della posta non riesce: veda i dettagli in fondo alla colonna di sinistra.',
    },
  },
  kind: {
    label: 'Tipo di messaggio',
    correctedByUser: 'l’ha corretto Lei',
    learnedFromSender: 'dedotto dalle Sue correzioni per questo mittente',
    fromQuote: 'in base a «{quote}»',
    fromSubject: 'in base all’oggetto',
    undecidable: 'nessun indizio permette di decidere — non dedotto',
    suggested: 'Hestramo propone: {kind}',
    apply: 'Esegui',
    ignore: 'Ignora',
    fixPlaceholder: 'Correggere il tipo…',
    applyToSender: 'e per tutto questo mittente',
    correctedToast: 'Tipo corretto: {kind}.',
  },
  kindLabels: {
    code: 'Codice',
    relance: 'Sollecito',
    facture: 'Fattura',
    paiement: 'Pagamento',
    livraison: 'Consegna',
    'rendez-vous': 'Appuntamento',
    resultat: 'Risultato',
    ordonnance: 'Prescrizione',
    administratif: 'Amministrativo',
    publicite: 'Pubblicità',
    notification: 'Notifica',
    inconnu: 'Tipo sconosciuto',
  },
  quarnel: {
    analyse: 'Analizza con Quarnel',
    aucunSignal: 'Nessun segnale rilevato',
    suspect: 'Sospetto',
    arnaqueProbable: 'Probabile truffa',
    indisponible: 'Analisi non disponibile — ciò non significa che il messaggio sia sicuro',
    refuse: 'La politica di questo account vieta di inviare questo messaggio a Quarnel.',
    enCours: 'Analisi in corso…',
    engine: 'motore {version}',
    gaps: { one: '{n} verifica non valutata', other: '{n} verifiche non valutate' },
  },
  shortcuts: {
    title: 'Scorciatoie da tastiera',
    search: '/: cercare',
    openSettings: ',: aprire le impostazioni',
    navigateList: 'Frecce, Inizio, Fine: scorrere l’elenco',
    navigateTabs: 'Frecce sinistra e destra sulle schede: cambiare vista',
    close: 'Esc: chiudere',
    help: '?: questa guida',
  },
};
