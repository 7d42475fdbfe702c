export const accounts = {
  'agent.error.internal': 'Il servizio di posta locale ha riscontrato un errore.',
  'agent.error.stopped': 'Il servizio di posta locale si è arrestato.',
  'agent.error.unavailable': 'Il servizio di posta locale non si è avviato.',
  'agent.error.writeFailed': 'Il servizio di posta locale non riceve più le richieste.',
  'agent.error.timeout': 'Il servizio di posta locale non ha risposto in tempo.',
  'agent.error.unknownMethod': 'Il servizio di posta locale non offre questa funzione.',
  'agent.error.requestTooLong': 'Richiesta troppo grande: gli allegati sono troppo pesanti.',
  'agent.error.notProvisionable':
    'Questo account non può essere affidato a PRAVELON: le sue impostazioni sono incomplete.',
  'agent.error.folderNotFound':
    'Questa cartella non esiste più sul server: vi è stata eliminata o rinominata.',
  'agent.error.localFolderNotFound':
    'Questa cartella non è più nella copia conservata su questo computer. Riprovi dopo la prossima sincronizzazione.',
  'agent.error.sourceUnavailableOffline':
    'Il sorgente di questo messaggio non è conservato su questo computer e non può essere scaricato offline.',
  'agent.error.bodyUnavailableOffline':
    'Il contenuto di questo messaggio non è conservato su questo computer e non può essere scaricato offline: l’allegato non può essere aperto.',
  'agent.error.attachmentNotFound': 'Questo allegato non si trova nel messaggio.',
  'agent.error.connectionLost':
    'La connessione al server di posta si è interrotta durante l’operazione e non è stato possibile ristabilirla. Riprova tra un momento.',
  'agent.error.serverSlow':
    'Il server di posta risponde troppo lentamente: l’operazione è stata interrotta. Riprova più tardi.',
  'agent.error.serverAnswerTooLarge':
    'Il server di posta ha inviato una risposta troppo grande per essere letta: l’operazione è stata interrotta.',
  'agent.error.accountOffline':
    'Il server di posta non è raggiungibile: è disponibile solo la posta già conservata su questo computer.',
  'agent.error.oauthProviderUnreachable':
    'Il fornitore di accesso non è raggiungibile. Controlli la connessione di rete e riprovi.',
  'agent.error.oauthProviderUnavailable':
    'Il fornitore di accesso non è disponibile al momento. Riprovi più tardi.',
  'agent.error.oauthRecordInvalid':
    'L’accesso salvato per questa casella non è più utilizzabile: ricolleghi la casella.',
  'agent.error.diskFull':
    'Disco pieno: liberi spazio sul disco (svuoti il cestino, elimini i file di grandi dimensioni), quindi riprovi.',
  'agent.error.keyringLocked':
    'Non conservato: portachiavi bloccato. Sblocchi il portachiavi di sistema e scelga «Riprova» nel banner; fino ad allora nulla viene salvato.',
  'agent.error.storesShut':
    'Non conservato: i dati salvati restano chiusi perché l’archivio delle password è danneggiato (veda il banner).',
  'agent.error.localPortTaken':
    'Un altro programma occupa la porta locale usata dal servizio di questo componente aggiuntivo: non gli è stato inviato nulla.',
  'accounts.localAgent.unavailable':
    'Il servizio locale di posta non si è avviato: le sue caselle reali non sono accessibili e non parte nulla. Riavvii VOLDRANE; se il messaggio ricompare, occorre verificare l’installazione.',
  'accounts.refused.notice':
    'Password rifiutata dal server: {accounts}. Inserisca quella nuova per ricevere e inviare di nuovo la posta.',
  'accounts.refused.action': 'Inserire la nuova password',
  'accounts.offline.nextTry': 'Prossimo tentativo automatico alle {time}.',
  'accounts.offline.notice':
    'Non in linea: {accounts}. La posta già sincronizzata resta consultabile; i suoi invii e le sue azioni partiranno non appena la connessione si ristabilirà automaticamente.',
  'accounts.mailto.noMailbox':
    'Un link mailto: è in attesa: aggiungi prima una casella di posta, poi il messaggio si aprirà.',
  'accounts.mailto.editorBusy':
    'Un link mailto: è in attesa: il suo messaggio si aprirà appena quello in corso sarà inviato o chiuso.',
  'accounts.keyStore.file':
    'Nessun portachiavi di sistema (servizio Secret Service) risponde su questa postazione: la chiave che cifra i suoi dati è conservata in un file che solo lei può leggere. Installi gnome-keyring (o un altro servizio Secret Service, come KeePassXC) e riavvii VOLDRANE: la chiave vi sarà conservata e il file eliminato.',
  'accounts.keyStore.memory':
    'Nessun portachiavi di sistema (servizio Secret Service) risponde e la chiave dei suoi dati salvati non si trova: nulla di ciò che fa ora sarà conservato alla chiusura. Installi o avvii gnome-keyring (o un altro servizio Secret Service) e riavvii VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Il portachiavi di sistema è bloccato: la chiave che cifra i dati resta in un file che solo lei può leggere. Sblocchi il portachiavi e riprovi: la chiave vi sarà spostata e il file eliminato.',
  'accounts.keyStore.fileNoKeyring':
    'Su questo computer non è ancora stato creato alcun portachiavi, oppure la finestra che lo crea è stata annullata: la chiave che cifra i dati è conservata in un file che solo lei può leggere. Crei il portachiavi (o lo sblocchi) quando il sistema lo chiede, poi riprovi: la chiave vi sarà spostata e il file eliminato.',
  'accounts.keyStore.fileRefused':
    'Il portachiavi di sistema ha risposto ma ha rifiutato di conservare la chiave che cifra i dati: resta in un file che solo lei può leggere. Verifichi che il portachiavi accetti nuovi elementi (potrebbe essere in sola lettura o pieno), poi riprovi: la chiave vi sarà spostata e il file eliminato.',
  'accounts.keyStore.locked':
    'Il portachiavi di sistema è bloccato o non restituisce la chiave dei dati salvati: restano intatti ma chiusi, e nulla di ciò che fa ora sarà conservato. Sblocchi il portachiavi e riprovi.',
  'accounts.keyStore.noKeyring':
    'Su questo computer non è aperto alcun portachiavi, oppure la finestra che lo crea è stata annullata: la chiave dei dati salvati non si trova. Restano intatti ma chiusi, e nulla di ciò che fa ora sarà conservato. Crei o sblocchi il portachiavi che custodisce questa chiave, poi riprovi.',
  'accounts.keyStore.retry': 'Riprova',
  'accounts.storesSetAside':
    'Alcuni dati salvati erano illeggibili: VOLDRANE è stato avviato senza di essi, vuoti. Copie danneggiate conservate: {stores}.',
  'accounts.cacheSetAside':
    'La copia offline della posta di {account} era illeggibile: è stata messa da parte e la posta viene riletta dal server. Copia danneggiata conservata: {aside}.',
  'accounts.storesShut':
    "L'archivio delle password è danneggiato: {file}. Viene lasciato com'è e VOLDRANE è stato avviato senza i dati salvati: nulla di ciò che fa ora sarà conservato. Conservi questo file e contatti il supporto.",
  'accounts.connectError': 'Impossibile connettersi a {account}: {reason}',
  'accounts.setup.title': 'Aggiunga la sua prima casella',
  'accounts.setup.message':
    'Su questa postazione non è ancora configurata alcuna casella di posta. Aggiunga una casella MSSanté o un altro account di posta dalle impostazioni.',
  'accounts.setup.open': 'Aggiungi una casella',
  'accounts.demo.name': 'Account dimostrativo',
  'accounts.demo.notice':
    'Modalità dimostrativa: il servizio locale non è raggiungibile. I messaggi visualizzati sono esempi conservati in memoria; nulla viene salvato né inviato.',
};

export const pending = {
  'accounts.pending.title': 'Azioni in attesa sul server ({count})',
  'accounts.pending.send': 'Invio di «{subject}»',
  'accounts.pending.move': 'Spostamento di «{subject}»',
  'accounts.pending.delete': 'Eliminazione di «{subject}»',
  'accounts.pending.flags': 'Contrassegno di «{subject}»',
  'accounts.pending.receipt': 'Conferma di lettura per «{subject}»',
  'accounts.pending.noSubject': '(senza oggetto)',
  'accounts.pending.recipientsRefused': 'Destinatari rifiutati dal server: {addresses}',
  'accounts.pending.serverUnreachable':
    'Server di invio irraggiungibile: il messaggio partirà da solo non appena il server risponderà.',
  'accounts.pending.retry': 'Riprova',
  'accounts.pending.discard': 'Abbandona',
  'accounts.pending.discardWarning':
    'Questa azione non sarà mai applicata al server: il messaggio o la modifica andranno persi.',
  'accounts.pending.discardConfirm': 'Conferma l’abbandono',
  'accounts.pending.keep': 'Mantieni',
  'accounts.pending.lostSend':
    'Un messaggio in attesa di invio potrebbe essere andato perso: la cache locale di questo account era danneggiata e non è stato possibile leggerla. Controlli gli elementi inviati e invii di nuovo il messaggio se necessario.',
  'accounts.pending.lostSendRead': 'Ho capito',
};
