export const addons = {
  'addons.permission.mail.subscribe.label': 'Recibir avisos de mensajes nuevos',
  'addons.permission.mail.read.label': 'Leer sus mensajes',
  'addons.permission.mail.send.label': 'Enviar mensajes',
  'addons.permission.mail.write.label': 'Modificar sus mensajes',
  'addons.permission.ui.panel.label': 'Mostrar un panel en la aplicación',
  'addons.permission.storage.private.label': 'Almacenar datos privados',
  'addons.permission.net.fetch.label': 'Contactar con los dominios declarados',
  'addons.permission.account.provision.label':
    'Confiar los datos de acceso de su buzón a un agente local',
  'addons.permission.account.provision.read.label':
    'Leer los datos de acceso de su buzón, contraseña incluida',
  'addons.permission.ai.assist.label': 'Transmitir una solicitud a Hestramo',
  'addons.permission.copilot.provide.label': 'Ofrecer sugerencias de clasificación y redacción',
  'addons.permission.assistant.tools.label': 'Proporcionar herramientas al asistente',
  'addons.panel.awaitingPermissions':
    '{name} aún espera su autorización para: {permissions}. Puede concederla en Configuración › Módulos.',
  'addons.panel.installFailed':
    '{name} no se ha podido iniciar. Puede desactivarlo o desinstalarlo en Configuración › Módulos.',
  'addons.panels.title': 'Módulos',
  'addons.panels.empty':
    'Ningún módulo muestra un panel por ahora. Los módulos se instalan y se autorizan en Configuración › Módulos.',
  'addons.panels.by': 'Módulo {name}',
  'app.addons.loading': 'Cargando {name}…',
  'app.addons.appUnreachable':
    '{name} no responde por ahora: este es el resumen de este equipo. Nuevo intento en unos segundos.',
  'app.addons.portTaken':
    '{name} no puede mostrarse: otro programa ocupa su puerto en este equipo. No se le muestra ni se le envía nada; este es el resumen de este puesto.',
  'app.addons.back': 'Volver a {name}',
  'app.addons.entries': 'Entradas de los módulos',
};
