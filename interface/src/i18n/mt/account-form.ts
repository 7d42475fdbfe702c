// Maltese texts of the account forms (ordinary and MSSanté).

export const accountForm = {
  'settings.account.discover': 'Sib l-issettjar',
  'settings.accounts.add.passwordKept': 'Password diġà ssejvjata',
  'imap.form.displayName.label': 'Isem muri',
  'imap.form.email.label': 'Indirizz tal-email',
  'imap.form.username.label': 'Isem tal-utent (jekk differenti mill-indirizz)',
  'imap.form.password.label': 'Password',
  'imap.form.imapHost.label': 'Server tal-posta li tidħol',
  'imap.form.imapPort.label': 'Port tal-posta li tidħol',
  'imap.form.smtpHost.label': 'Server tal-posta li toħroġ (SMTP)',
  'imap.form.smtpPort.label': 'Port tal-posta li toħroġ',
  'imap.form.mode.label': 'Kriptaġġ',
  'imap.form.mode.implicit': 'TLS mill-bidu tal-konnessjoni',
  'imap.form.mode.starttls': 'STARTTLS obbligatorju',
  'imap.form.pop3.label': 'Iġbor bil-POP3',
  'imap.form.pop3LeaveOnServer.label': 'Ħalli l-messaġġi fuq is-server',
  'imap.form.test': 'Ittestja l-konnessjoni',
  'imap.form.submit': 'Żid il-kaxxa postali',
  'imap.form.cancel': 'Ikkanċella',
  'imap.form.error.required': '{field}: qasam obbligatorju.',
  'imap.form.error.invalid': '{field}: valur mhux korrett.',
  'imap.form.error.generic':
    'Il-kaxxa postali ma setgħetx tiżdied. Iċċekkja l-issettjar u erġa’ pprova.',
  'imap.form.discover.pending': 'Qed infittxu l-issettjar…',
  'imap.form.discover.found.provider': 'Ġie applikat l-issettjar magħruf ta’ dan il-fornitur.',
  'imap.form.discover.found.autoconfig': 'Ġie applikat l-issettjar ippubblikat mid-dominju.',
  'imap.form.discover.found.srv': 'L-issettjar instab fid-DNS tad-dominju.',
  'imap.form.discover.found.mx': 'Il-fornitur ġie rikonoxxut mis-server tal-posta tad-dominju.',
  'imap.form.discover.notFound': 'Ma nstab l-ebda issettjar: daħħal is-servers.',
  'imap.form.discover.invalidEmail': 'L-ewwel daħħal indirizz validu.',
  'imap.test.pending': 'Test għaddej…',
  'imap.test.success': 'Konnessjoni b’suċċess għall-wasla u għall-bgħit.',
  'imap.error.hostUnreachable': 'Is-server ma jintlaħaqx: iċċekkja l-isem u l-port tiegħu.',
  'imap.error.authFailed': 'Is-server irrifjuta l-isem tal-utent jew il-password.',
  'imap.error.smtpAuthFailed':
    'Is-server tal-bgħit (SMTP) irrifjuta l-isem tal-utent jew il-password; ir-riċeviment jaħdem.',
  'imap.error.smtpFailed':
    'Is-server tal-bgħit (SMTP) ma setax jintlaħaq jew irrifjuta l-konnessjoni; ir-riċeviment jaħdem. Iċċekkja l-isem, il-port u l-kriptaġġ tiegħu.',
  'imap.error.tlsUntrusted': 'Iċ-ċertifikat tas-server mhuwiex affidabbli.',
  'imap.error.timeout': 'Is-server ma jwieġebx fil-ħin.',
  'imap.error.pop3Unsupported': 'Dan is-server ma joffrix POP3 kriptat.',
  'imap.error.tokenNotOffered': 'Dan is-server ma jaċċettax il-konnessjoni b’token.',
  'imap.error.unknown': 'Il-konnessjoni falliet għal raġuni mhux magħrufa.',
  'mssante.form.displayName.label': 'Isem muri',
  'mssante.form.email.label': 'Indirizz MSSanté',
  'mssante.form.operatorName.label': 'Operatur',
  'mssante.form.username.label': 'Isem tal-utent (jekk differenti mill-indirizz)',
  'mssante.form.password.label': 'Password',
  'mssante.form.imapHost.label': 'Server IMAP',
  'mssante.form.imapPort.label': 'Port IMAP',
  'mssante.form.smtpHost.label': 'Server SMTP',
  'mssante.form.smtpPort.label': 'Port SMTP',
  'mssante.form.rpps.label': 'Numru RPPS',
  'mssante.form.adeli.label': 'Numru ADELI',
  'mssante.form.mode.label': 'Kriptaġġ',
  'mssante.form.authMode.label': 'Konnessjoni',
  'mssante.form.authMode.password': 'Password',
  'mssante.form.authMode.proSanteConnect': 'Pro Santé Connect',
  'mssante.form.clientCertificate.label': 'Ċertifikat tal-istabbiliment (IGC-Santé, .p12)',
  'mssante.form.submit': 'Żid il-kaxxa postali MSSanté',
  'mssante.form.error.generic':
    'Il-kaxxa postali MSSanté ma setgħetx tiżdied. Iċċekkja l-issettjar u erġa’ pprova.',
  'mssante.form.operator.pscOnly': 'Dan l-operatur jaċċetta biss Pro Santé Connect.',
  'mssante.form.clientCertificate.invalid':
    'Ċertifikat li ma jinqarax jew kbir wisq (massimu ta’ 64 KiB).',
  'mssante.form.proSanteConnect.notice':
    'Pro Santé Connect mhuwiex disponibbli fuq dan il-kompjuter.',
  'mssante.form.authMode.tokenNotOffered':
    'Is-server ta’ din il-kaxxa postali ma jaċċettax Pro Santé Connect.',
  'mssante.form.discover.operatorUnavailable':
    'Dan l-operatur m’għadux jippermetti aċċess minn programm tal-email.',
  'imap.error.password.microsoft':
    'Microsoft m’għadhiex taċċetta l-password tal-kont għall-IMAP: żid din il-kaxxa postali b’“Microsoft 365 / Outlook / Exchange Online”.',
  'imap.error.appPassword.icloud':
    'iCloud jeħtieġ password speċifika għall-app, maħluqa fil-paġna tal-Apple ID tiegħek (Sign-In and Security), u mhux il-password tal-ID.',
  'imap.error.appPassword.gmail':
    'Gmail jeħtieġ password tal-applikazzjoni (kont Google, Sigurtà, verifika f’żewġ passi), jew iż-żieda permezz ta’ “Google (Gmail, Workspace)”.',
  'imap.error.appPassword':
    'Dan il-fornitur jeħtieġ password tal-applikazzjoni, maħluqa fl-issettjar tas-sigurtà tal-kont tiegħek, u mhux il-password tas-soltu.',
  'imap.form.askAssistant': 'Staqsi lill-assistent',
  'imap.form.askAssistant.prompt':
    'Ma rnexxilix inżid il-kaxxa postali tiegħi {domain}: “{message}” X’għandi nagħmel?',
};
