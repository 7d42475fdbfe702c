export const inbox = {
  'inbox.folders': 'Carpetas',
  'inbox.folder.inbox': 'Bandeja de entrada',
  'inbox.folder.drafts': 'Borradores',
  'inbox.folder.sent': 'Enviados',
  'inbox.folder.archive': 'Archivo',
  'inbox.folder.junk': 'Correo no deseado',
  'inbox.folder.trash': 'Papelera',
  'inbox.messages': 'Mensajes',
  'inbox.noSubject': '(sin asunto)',
  'inbox.select': 'Seleccione un mensaje para leerlo.',
  'inbox.from': 'De',
  'inbox.date': 'Fecha',
};
