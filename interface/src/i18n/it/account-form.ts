// Italian texts of the account forms (ordinary and MSSanté).

export const accountForm = {
  'settings.account.discover': 'Trova le impostazioni',
  'settings.accounts.add.passwordKept': 'Password già salvata',
  'imap.form.displayName.label': 'Nome visualizzato',
  'imap.form.email.label': 'Indirizzo email',
  'imap.form.username.label': 'Nome utente (se diverso dall’indirizzo)',
  'imap.form.password.label': 'Password',
  'imap.form.imapHost.label': 'Server di posta in arrivo',
  'imap.form.imapPort.label': 'Porta di posta in arrivo',
  'imap.form.smtpHost.label': 'Server di posta in uscita (SMTP)',
  'imap.form.smtpPort.label': 'Porta di posta in uscita',
  'imap.form.mode.label': 'Crittografia',
  'imap.form.mode.implicit': 'TLS dalla connessione',
  'imap.form.mode.starttls': 'STARTTLS obbligatorio',
  'imap.form.pop3.label': 'Scarica con POP3',
  'imap.form.pop3LeaveOnServer.label': 'Lascia i messaggi sul server',
  'imap.form.test': 'Verifica la connessione',
  'imap.form.submit': 'Aggiungi la casella',
  'imap.form.cancel': 'Annulla',
  'imap.form.error.required': '{field}: campo obbligatorio.',
  'imap.form.error.invalid': '{field}: valore non corretto.',
  'imap.form.error.generic':
    'Non è stato possibile aggiungere la casella. Verifichi le impostazioni e riprovi.',
  'imap.form.discover.pending': 'Ricerca delle impostazioni…',
  'imap.form.discover.found.provider': 'Applicate le impostazioni note di questo fornitore.',
  'imap.form.discover.found.autoconfig': 'Applicate le impostazioni pubblicate dal dominio.',
  'imap.form.discover.found.srv': 'Impostazioni trovate nel DNS del dominio.',
  'imap.form.discover.found.mx': 'Fornitore riconosciuto dal server di posta del dominio.',
  'imap.form.discover.notFound': 'Nessuna impostazione trovata: inserisca i server.',
  'imap.form.discover.invalidEmail': 'Inserisca prima un indirizzo valido.',
  'imap.test.pending': 'Verifica in corso…',
  'imap.test.success': 'Connessione riuscita in ricezione e in invio.',
  'imap.error.hostUnreachable': 'Server irraggiungibile: verifichi il nome e la porta.',
  'imap.error.authFailed': 'Nome utente o password rifiutati dal server.',
  'imap.error.smtpAuthFailed':
    'Il server di invio (SMTP) ha rifiutato nome utente o password; la ricezione funziona.',
  'imap.error.smtpFailed':
    'Il server di invio (SMTP) non è raggiungibile o ha rifiutato la connessione; la ricezione funziona. Verificatene nome, porta e cifratura.',
  'imap.error.tlsUntrusted': 'Il certificato del server non è attendibile.',
  'imap.error.timeout': 'Il server non risponde in tempo.',
  'imap.error.pop3Unsupported': 'Questo server non offre POP3 cifrato.',
  'imap.error.tokenNotOffered': 'Questo server non accetta la connessione tramite token.',
  'imap.error.unknown': 'La connessione non è riuscita per un motivo sconosciuto.',
  'mssante.form.displayName.label': 'Nome visualizzato',
  'mssante.form.email.label': 'Indirizzo MSSanté',
  'mssante.form.operatorName.label': 'Operatore',
  'mssante.form.username.label': 'Nome utente (se diverso dall’indirizzo)',
  'mssante.form.password.label': 'Password',
  'mssante.form.imapHost.label': 'Server IMAP',
  'mssante.form.imapPort.label': 'Porta IMAP',
  'mssante.form.smtpHost.label': 'Server SMTP',
  'mssante.form.smtpPort.label': 'Porta SMTP',
  'mssante.form.rpps.label': 'Numero RPPS',
  'mssante.form.adeli.label': 'Numero ADELI',
  'mssante.form.mode.label': 'Crittografia',
  'mssante.form.authMode.label': 'Connessione',
  'mssante.form.authMode.password': 'Password',
  'mssante.form.authMode.proSanteConnect': 'Pro Santé Connect',
  'mssante.form.clientCertificate.label': 'Certificato della struttura (IGC-Santé, .p12)',
  'mssante.form.submit': 'Aggiungi la casella MSSanté',
  'mssante.form.error.generic':
    'Non è stato possibile aggiungere la casella MSSanté. Verifichi le impostazioni e riprovi.',
  'mssante.form.operator.pscOnly': 'Questo operatore accetta solo Pro Santé Connect.',
  'mssante.form.clientCertificate.invalid':
    'Certificato illeggibile o troppo grande (massimo 64 KiB).',
  'mssante.form.proSanteConnect.notice':
    'Pro Santé Connect non è disponibile su questa postazione.',
  'mssante.form.authMode.tokenNotOffered':
    'Il server di questa casella non accetta Pro Santé Connect.',
  'mssante.form.discover.operatorUnavailable':
    'Questo operatore non consente più l’accesso da un programma di posta.',
  'imap.error.password.microsoft':
    'Microsoft non accetta più la password dell’account per IMAP: aggiunga questa casella con «Microsoft 365 / Outlook / Exchange Online».',
  'imap.error.appPassword.icloud':
    'iCloud richiede una password specifica per le app, creata nella pagina del suo ID Apple (Accesso e sicurezza), e non la password dell’ID.',
  'imap.error.appPassword.gmail':
    'Gmail richiede una password per le app (account Google, Sicurezza, verifica in due passaggi), oppure l’aggiunta tramite «Google (Gmail, Workspace)».',
  'imap.error.appPassword':
    'Questo fornitore richiede una password per le app, creata nelle impostazioni di sicurezza del suo account, e non la password abituale.',
  'imap.form.askAssistant': 'Chiedi all’assistente',
  'imap.form.askAssistant.prompt':
    'Non riesco ad aggiungere la mia casella {domain}: «{message}» Che cosa devo fare?',
};
