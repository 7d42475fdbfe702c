// Spanish texts of the account forms (ordinary and MSSanté).

export const accountForm = {
  'settings.account.discover': 'Buscar la configuración',
  'settings.accounts.add.passwordKept': 'Contraseña ya guardada',
  'imap.form.displayName.label': 'Nombre mostrado',
  'imap.form.email.label': 'Dirección de correo electrónico',
  'imap.form.username.label': 'Usuario (si es distinto de la dirección)',
  'imap.form.password.label': 'Contraseña',
  'imap.form.imapHost.label': 'Servidor de entrada',
  'imap.form.imapPort.label': 'Puerto de entrada',
  'imap.form.smtpHost.label': 'Servidor de salida (SMTP)',
  'imap.form.smtpPort.label': 'Puerto de salida',
  'imap.form.mode.label': 'Cifrado',
  'imap.form.mode.implicit': 'TLS desde la conexión',
  'imap.form.mode.starttls': 'STARTTLS obligatorio',
  'imap.form.pop3.label': 'Recibir por POP3',
  'imap.form.pop3LeaveOnServer.label': 'Dejar los mensajes en el servidor',
  'imap.form.test': 'Probar la conexión',
  'imap.form.submit': 'Añadir el buzón',
  'imap.form.cancel': 'Cancelar',
  'imap.form.error.required': '{field}: campo obligatorio.',
  'imap.form.error.invalid': '{field}: valor incorrecto.',
  'imap.form.error.generic':
    'No se ha podido añadir el buzón. Compruebe la configuración y vuelva a intentarlo.',
  'imap.form.discover.pending': 'Buscando la configuración…',
  'imap.form.discover.found.provider':
    'Se ha aplicado la configuración conocida de este proveedor.',
  'imap.form.discover.found.autoconfig':
    'Se ha aplicado la configuración publicada por el dominio.',
  'imap.form.discover.found.srv': 'Configuración encontrada en el DNS del dominio.',
  'imap.form.discover.found.mx': 'Proveedor reconocido por el servidor de correo del dominio.',
  'imap.form.discover.notFound':
    'No se ha encontrado ninguna configuración: introduzca los servidores.',
  'imap.form.discover.invalidEmail': 'Introduzca primero una dirección válida.',
  'imap.test.pending': 'Prueba en curso…',
  'imap.test.success': 'Conexión correcta para la recepción y el envío.',
  'imap.error.hostUnreachable': 'Servidor inaccesible: compruebe su nombre y su puerto.',
  'imap.error.authFailed': 'El servidor ha rechazado el usuario o la contraseña.',
  'imap.error.smtpAuthFailed':
    'El servidor de salida (SMTP) rechazó el usuario o la contraseña; la recepción funciona.',
  'imap.error.smtpFailed':
    'El servidor de salida (SMTP) no responde o rechazó la conexión; la recepción funciona. Compruebe su nombre, puerto y cifrado.',
  'imap.error.tlsUntrusted': 'El certificado del servidor no es de confianza.',
  'imap.error.timeout': 'El servidor no responde a tiempo.',
  'imap.error.pop3Unsupported': 'Este servidor no ofrece POP3 cifrado.',
  'imap.error.tokenNotOffered': 'Este servidor no acepta la conexión mediante token.',
  'imap.error.unknown': 'La conexión ha fallado por un motivo desconocido.',
  'mssante.form.displayName.label': 'Nombre mostrado',
  'mssante.form.email.label': 'Dirección MSSanté',
  'mssante.form.operatorName.label': 'Operador',
  'mssante.form.username.label': 'Usuario (si es distinto de la dirección)',
  'mssante.form.password.label': 'Contraseña',
  'mssante.form.imapHost.label': 'Servidor IMAP',
  'mssante.form.imapPort.label': 'Puerto IMAP',
  'mssante.form.smtpHost.label': 'Servidor SMTP',
  'mssante.form.smtpPort.label': 'Puerto SMTP',
  'mssante.form.rpps.label': 'Número RPPS',
  'mssante.form.adeli.label': 'Número ADELI',
  'mssante.form.mode.label': 'Cifrado',
  'mssante.form.authMode.label': 'Conexión',
  'mssante.form.authMode.password': 'Contraseña',
  'mssante.form.authMode.proSanteConnect': 'Pro Santé Connect',
  'mssante.form.clientCertificate.label': 'Certificado del centro (IGC-Santé, .p12)',
  'mssante.form.submit': 'Añadir el buzón MSSanté',
  'mssante.form.error.generic':
    'No se ha podido añadir el buzón MSSanté. Compruebe la configuración y vuelva a intentarlo.',
  'mssante.form.operator.pscOnly': 'Este operador solo acepta Pro Santé Connect.',
  'mssante.form.clientCertificate.invalid':
    'Certificado ilegible o demasiado grande (64 KiB como máximo).',
  'mssante.form.proSanteConnect.notice': 'Pro Santé Connect no está disponible en este equipo.',
  'mssante.form.authMode.tokenNotOffered': 'El servidor de este buzón no acepta Pro Santé Connect.',
  'mssante.form.discover.operatorUnavailable':
    'Este operador ya no permite el acceso desde un programa de correo.',
  'imap.error.password.microsoft':
    'Microsoft ya no acepta la contraseña de la cuenta para IMAP: añada este buzón con «Microsoft 365 / Outlook / Exchange Online».',
  'imap.error.appPassword.icloud':
    'iCloud requiere una contraseña específica para apps, creada en la página de su ID de Apple (Inicio de sesión y seguridad), no la contraseña del ID.',
  'imap.error.appPassword.gmail':
    'Gmail requiere una contraseña de aplicación (cuenta de Google, Seguridad, verificación en dos pasos), o añadir el buzón con «Google (Gmail, Workspace)».',
  'imap.error.appPassword':
    'Este proveedor requiere una contraseña de aplicación, creada en la configuración de seguridad de su cuenta, no su contraseña habitual.',
  'imap.form.askAssistant': 'Preguntar al asistente',
  'imap.form.askAssistant.prompt':
    'No consigo añadir mi buzón {domain}: «{message}» ¿Qué debo hacer?',
};
