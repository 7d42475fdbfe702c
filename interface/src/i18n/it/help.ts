export const help = {
  'help.title': 'Guida',
  'help.close': 'Chiudi la guida',
  'help.ask.label': 'La sua domanda sull’applicazione',
  'help.ask.submit': 'Chiedi',
  'help.ask.unknown':
    'Non lo so: nulla nella documentazione di Voldrane risponde a questa domanda. Ecco a chi rivolgersi.',
  'help.ask.contact': 'L’assistenza della sua struttura, oppure la guida completa (README.md).',
  'help.fallback.pending': 'Nulla nella guida scritta: Hestramo cerca nella documentazione…',
  'help.fallback.unavailable':
    'Hestramo non è raggiungibile: è stata consultata solo la guida scritta del prodotto.',
  'help.fallback.disabled':
    'Hestramo non è attivato: è stata consultata solo la guida scritta del prodotto.',
  'help.source': 'Fonte: {source}',
  'help.topics': 'Domande frequenti',
  'help.plan': 'Posso farlo io per lei:',
  'help.mail.q1': 'Come riconoscere un messaggio fraudolento?',
  'help.mail.a1':
    'Verifichi l’indirizzo reale del mittente, diffidi dei link e degli allegati inattesi e, in caso di dubbio, usi il pulsante di segnalazione del riquadro di lettura.',
  'help.mail.q2': 'Come cercare i messaggi e creare regole di smistamento?',
  'help.mail.a2':
    'Digiti le parole nel campo di ricerca dell’elenco; le regole si creano in Impostazioni > Regole e spostano i messaggi ricevuti nella cartella scelta.',
  'help.mail.q3': 'Come cifrare un messaggio end-to-end?',
  'help.mail.a3':
    'Questa postazione non firma né cifra i messaggi. Con «Richiedi la crittografia all’invio» selezionato, l’invio è rifiutato e la finestra di scrittura dice perché.',
  'help.mail.q4': 'Come creare, rinominare o eliminare una cartella?',
  'help.mail.a4':
    'Sotto l’elenco delle cartelle, «Nuova cartella» ne crea una; «Altre azioni» consente di rinominare o eliminare la cartella selezionata, previa conferma.',
  'help.contacts.q1': 'Come aggiungere un contatto alla rubrica?',
  'help.contacts.a1':
    'Nel pannello Contatti, «Nuovo contatto» apre la scheda; da un messaggio, l’azione «Aggiungi ai contatti» riprende il nome e l’indirizzo del mittente.',
  'help.agenda.q1': 'Come creare un appuntamento nel calendario?',
  'help.agenda.a1':
    'Nel pannello Calendario, faccia clic su una fascia oraria o su «Nuovo evento»; un appuntamento può essere creato anche da un messaggio aperto.',
  'help.tasks.q1': 'Come seguire le mie attività e le loro scadenze?',
  'help.tasks.a1':
    'Il pannello Attività elenca le sue attività; ciascuna può avere una scadenza, una priorità e un promemoria. Le attività in ritardo sono conteggiate sull’icona.',
  'help.notes.q1': 'Dove prendere appunti?',
  'help.notes.a1':
    'Il pannello Note conserva le sue note, ordinate per elenco, e le sincronizza con i suoi dispositivi.',
  'help.feeds.q1': 'Come seguire un feed di notizie?',
  'help.feeds.a1':
    'Nel pannello Feed, incolli l’indirizzo https del feed e scelga «Segui»; gli articoli non letti sono conteggiati sull’icona.',
  'help.settings.q1': 'Dove si configura l’applicazione?',
  'help.settings.a1':
    'L’ingranaggio in fondo alla barra laterale apre le Impostazioni: aspetto, sicurezza, notifiche, account, scorciatoie da tastiera e assistente.',
  'help.settings.q2': 'Come funziona l’archiviazione non in linea?',
  'help.settings.a2':
    'I messaggi sono conservati cifrati sulla postazione; la durata di conservazione non in linea si imposta in Impostazioni > Archiviazione.',
  'help.settings.q3': 'Come aggiungere una casella IMAP?',
  'help.settings.a3':
    'Impostazioni > Account > Aggiungi: inserisca l’indirizzo, il nome utente e la password; i server IMAP e SMTP vengono individuati quando possibile.',
  'help.settings.q4': 'Come trasferire il mio account su un altro dispositivo?',
  'help.settings.a4':
    'Dall’account del produttore, colleghi il nuovo dispositivo con il codice visualizzato o il codice QR, quindi confermi la connessione nel browser.',
  'help.lomerand.q1': 'Come migrare una vecchia casella di posta?',
  'help.lomerand.a1':
    'La sezione Migrazione delle impostazioni copia messaggi, calendari e contatti da una vecchia casella, con un registro di ogni passaggio.',
  'help.addons.q1': 'Come installare un’estensione?',
  'help.addons.a1':
    'Il pannello Estensioni presenta il catalogo; ogni estensione firmata indica le autorizzazioni richieste prima dell’attivazione.',
  'help.addons.q2': 'Come revocare le autorizzazioni di un’estensione?',
  'help.addons.a2':
    'Nel dettaglio dell’estensione, revochi un’autorizzazione o la disattivi; «Revoca tutto» le revoca tutte.',
  'help.validation.q1':
    'Come convalidare i referti ricevuti tramite messaggistica sanitaria sicura?',
  'help.validation.a1':
    'I referti in attesa compaiono nel pannello Convalida, con il motivo dell’attesa; convalidi o rifiuti ciascuno.',
};
