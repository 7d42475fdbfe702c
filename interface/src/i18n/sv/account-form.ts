export const accountForm = {
  'settings.account.discover': 'Hitta inställningarna',
  'settings.accounts.add.passwordKept': 'Lösenordet är redan sparat',
  'imap.form.displayName.label': 'Visningsnamn',
  'imap.form.email.label': 'E-postadress',
  'imap.form.username.label': 'Användarnamn (om det skiljer sig från adressen)',
  'imap.form.password.label': 'Lösenord',
  'imap.form.imapHost.label': 'Server för inkommande e-post',
  'imap.form.imapPort.label': 'Port för inkommande e-post',
  'imap.form.smtpHost.label': 'Server för utgående e-post (SMTP)',
  'imap.form.smtpPort.label': 'Port för utgående e-post',
  'imap.form.mode.label': 'Kryptering',
  'imap.form.mode.implicit': 'TLS från början',
  'imap.form.mode.starttls': 'STARTTLS krävs',
  'imap.form.pop3.label': 'Hämta med POP3',
  'imap.form.pop3LeaveOnServer.label': 'Lämna meddelanden på servern',
  'imap.form.test': 'Testa anslutningen',
  'imap.form.submit': 'Lägg till postlådan',
  'imap.form.cancel': 'Avbryt',
  'imap.form.error.required': '{field}: obligatoriskt fält.',
  'imap.form.error.invalid': '{field}: ogiltigt värde.',
  'imap.form.error.generic':
    'Postlådan kunde inte läggas till. Kontrollera inställningarna och försök igen.',
  'imap.form.discover.pending': 'Söker efter inställningar…',
  'imap.form.discover.found.provider':
    'Kända inställningar för den här leverantören har tillämpats.',
  'imap.form.discover.found.autoconfig': 'Inställningar som domänen publicerar har tillämpats.',
  'imap.form.discover.found.srv': 'Inställningar hittades i domänens DNS.',
  'imap.form.discover.found.mx': 'Leverantören känns igen via domänens e-postserver.',
  'imap.form.discover.notFound': 'Inga inställningar hittades: ange servrarna.',
  'imap.form.discover.invalidEmail': 'Ange först en giltig adress.',
  'imap.test.pending': 'Testar…',
  'imap.test.success': 'Anslutningen lyckades för både mottagning och sändning.',
  'imap.error.hostUnreachable': 'Servern går inte att nå: kontrollera namn och port.',
  'imap.error.authFailed': 'Användarnamnet eller lösenordet avvisades av servern.',
  'imap.error.smtpAuthFailed':
    'Servern för utgående post (SMTP) nekade användarnamnet eller lösenordet; mottagning fungerar.',
  'imap.error.smtpFailed':
    'Servern för utgående post (SMTP) kunde inte nås eller nekade anslutningen; mottagning fungerar. Kontrollera dess namn, port och kryptering.',
  'imap.error.tlsUntrusted': 'Serverns certifikat är inte betrott.',
  'imap.error.timeout': 'Servern svarar inte i tid.',
  'imap.error.pop3Unsupported': 'Den här servern erbjuder inte krypterad POP3.',
  'imap.error.tokenNotOffered': 'Den här servern godtar inte inloggning med token.',
  'imap.error.unknown': 'Anslutningen misslyckades av okänd anledning.',
  'mssante.form.displayName.label': 'Visningsnamn',
  'mssante.form.email.label': 'MSSanté-adress',
  'mssante.form.operatorName.label': 'Operatör',
  'mssante.form.username.label': 'Användarnamn (om det skiljer sig från adressen)',
  'mssante.form.password.label': 'Lösenord',
  'mssante.form.imapHost.label': 'IMAP-server',
  'mssante.form.imapPort.label': 'IMAP-port',
  'mssante.form.smtpHost.label': 'SMTP-server',
  'mssante.form.smtpPort.label': 'SMTP-port',
  'mssante.form.rpps.label': 'RPPS-nummer',
  'mssante.form.adeli.label': 'ADELI-nummer',
  'mssante.form.mode.label': 'Kryptering',
  'mssante.form.authMode.label': 'Inloggning',
  'mssante.form.authMode.password': 'Lösenord',
  'mssante.form.authMode.proSanteConnect': 'Pro Santé Connect',
  'mssante.form.clientCertificate.label': 'Verksamhetscertifikat (IGC-Santé, .p12)',
  'mssante.form.submit': 'Lägg till MSSanté-postlådan',
  'mssante.form.error.generic':
    'MSSanté-postlådan kunde inte läggas till. Kontrollera inställningarna och försök igen.',
  'mssante.form.operator.pscOnly': 'Den här operatören godtar endast Pro Santé Connect.',
  'mssante.form.clientCertificate.invalid':
    'Certifikatet är oläsligt eller för stort (högst 64 KiB).',
  'mssante.form.proSanteConnect.notice':
    'Pro Santé Connect är inte tillgängligt på den här arbetsstationen.',
  'mssante.form.authMode.tokenNotOffered':
    'Servern för den här postlådan godtar inte Pro Santé Connect.',
  'mssante.form.discover.operatorUnavailable':
    'Den här operatören tillåter inte längre åtkomst från ett e-postprogram.',
  'imap.error.password.microsoft':
    'Microsoft godtar inte längre kontolösenordet för IMAP: lägg till postlådan med ”Microsoft 365 / Outlook / Exchange Online”.',
  'imap.error.appPassword.icloud':
    'iCloud kräver ett appspecifikt lösenord, skapat på sidan för ditt Apple-ID (Inloggning och säkerhet), inte lösenordet till ditt Apple-ID.',
  'imap.error.appPassword.gmail':
    'Gmail kräver ett applösenord (Google-konto, Säkerhet, tvåstegsverifiering), eller lägg till postlådan med ”Google (Gmail, Workspace)”.',
  'imap.error.appPassword':
    'Den här leverantören kräver ett applösenord, skapat i kontots säkerhetsinställningar, inte ditt vanliga lösenord.',
  'imap.form.askAssistant': 'Fråga assistenten',
  'imap.form.askAssistant.prompt':
    'Jag kan inte lägga till min postlåda hos {domain}: ”{message}” Vad ska jag göra?',
};
