export const help = {
  'help.title': 'Ayuda',
  'help.close': 'Cerrar la ayuda',
  'help.ask.label': 'Su pregunta sobre la aplicación',
  'help.ask.submit': 'Preguntar',
  'help.ask.unknown':
    'No lo sé: nada en la documentación de Voldrane responde a esta pregunta. A continuación se indica a quién preguntar.',
  'help.ask.contact': 'El soporte de su centro, o la guía completa (README.md).',
  'help.fallback.pending': 'Nada en la ayuda escrita: Hestramo busca en la documentación…',
  'help.fallback.unavailable':
    'Hestramo no está accesible: solo se ha consultado la ayuda escrita del producto.',
  'help.fallback.disabled':
    'Hestramo no está activado: solo se ha consultado la ayuda escrita del producto.',
  'help.source': 'Fuente: {source}',
  'help.topics': 'Preguntas frecuentes',
  'help.plan': 'Puedo hacerlo por usted:',
  'help.mail.q1': '¿Cómo reconocer un mensaje fraudulento?',
  'help.mail.a1':
    'Compruebe la dirección real del remitente, desconfíe de los enlaces y de los adjuntos inesperados y, en caso de duda, use el botón de notificación del panel de lectura.',
  'help.mail.q2': '¿Cómo buscar mensajes y crear reglas de clasificación?',
  'help.mail.a2':
    'Escriba sus palabras en el campo de búsqueda de la lista; las reglas se crean en Configuración > Reglas y mueven los mensajes recibidos a la carpeta elegida.',
  'help.mail.q3': '¿Cómo cifrar un mensaje de extremo a extremo?',
  'help.mail.a3':
    'Este puesto no firma ni cifra los mensajes. Con «Exigir el cifrado al enviar» marcado, el envío se rechaza y la ventana de redacción dice por qué.',
  'help.mail.q4': '¿Cómo crear, renombrar o eliminar una carpeta?',
  'help.mail.a4':
    'Debajo de la lista de carpetas, «Nueva carpeta» crea una; «Más acciones» permite renombrar o eliminar la carpeta seleccionada, previa confirmación.',
  'help.contacts.q1': '¿Cómo añadir un contacto a la libreta de direcciones?',
  'help.contacts.a1':
    'En el panel Contactos, «Nuevo contacto» abre la ficha; desde un mensaje, la acción «Añadir a los contactos» toma el nombre y la dirección del remitente.',
  'help.agenda.q1': '¿Cómo crear una cita en la agenda?',
  'help.agenda.a1':
    'En el panel Agenda, haga clic en una franja horaria o en «Nuevo evento»; también se puede crear una cita desde un mensaje abierto.',
  'help.tasks.q1': '¿Cómo seguir mis tareas y sus vencimientos?',
  'help.tasks.a1':
    'El panel Tareas muestra sus tareas; cada una puede tener un vencimiento, una prioridad y un recordatorio. Las tareas vencidas se cuentan en el icono.',
  'help.notes.q1': '¿Dónde tomar notas?',
  'help.notes.a1':
    'El panel Notas guarda sus notas, clasificadas por lista, y las sincroniza con sus dispositivos.',
  'help.feeds.q1': '¿Cómo seguir una fuente de noticias?',
  'help.feeds.a1':
    'En el panel Fuentes, pegue la dirección https de la fuente y elija «Seguir»; los artículos no leídos se cuentan en el icono.',
  'help.settings.q1': '¿Dónde se configura la aplicación?',
  'help.settings.a1':
    'El engranaje de la parte inferior de la barra lateral abre la Configuración: apariencia, seguridad, notificaciones, cuentas, atajos de teclado y asistente.',
  'help.settings.q2': '¿Cómo funciona el almacenamiento sin conexión?',
  'help.settings.a2':
    'Los mensajes se guardan cifrados en el equipo; el periodo de conservación sin conexión se configura en Configuración > Almacenamiento.',
  'help.settings.q3': '¿Cómo añadir un buzón IMAP?',
  'help.settings.a3':
    'Configuración > Cuentas > Añadir: introduzca la dirección, el usuario y la contraseña; los servidores IMAP y SMTP se detectan cuando es posible.',
  'help.settings.q4': '¿Cómo transferir mi cuenta a otro dispositivo?',
  'help.settings.a4':
    'Desde la cuenta del fabricante, vincule el nuevo dispositivo con el código mostrado o el código QR y, a continuación, confirme la conexión en el navegador.',
  'help.lomerand.q1': '¿Cómo migrar un correo antiguo?',
  'help.lomerand.a1':
    'La sección Migración de la configuración copia mensajes, agendas y contactos de un buzón antiguo, con un registro de cada pasada.',
  'help.addons.q1': '¿Cómo instalar una extensión?',
  'help.addons.a1':
    'El panel Extensiones presenta el catálogo; cada extensión firmada indica los permisos que solicita antes de activarse.',
  'help.addons.q2': '¿Cómo retirar los permisos de una extensión?',
  'help.addons.a2':
    'En el detalle de la extensión, retire un permiso o desactívela; «Revocar todo» los retira todos.',
  'help.validation.q1':
    '¿Cómo validar los informes clínicos recibidos por mensajería sanitaria segura?',
  'help.validation.a1':
    'Los informes pendientes aparecen en el panel Validación, con el motivo de su espera; valide o rechace cada uno.',
};
