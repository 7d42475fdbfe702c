export const folders = {
  'app.context.label': 'Menú contextual',
  'app.context.open': 'Abrir',
  'folders.manage.toolbar': 'Gestión de carpetas',
  'folders.manage.new': 'Nueva carpeta',
  'folders.manage.renameOrMove': 'Renombrar o mover',
  'folders.manage.delete': 'Eliminar la carpeta',
  'folders.manage.deleteAction': 'Eliminar',
  'folders.manage.cancel': 'Cancelar',
  'folders.manage.create': 'Crear',
  'folders.manage.save': 'Guardar',
  'folders.manage.name': 'Nombre',
  'folders.manage.parent': 'Ubicación',
  'folders.manage.root': 'Raíz de la cuenta',
  'folders.manage.pending': 'Operación en curso…',
  'folders.manage.confirmDelete':
    '¿Eliminar la carpeta «{name}» y sus subcarpetas? Sus mensajes irán a la papelera.',
  'folders.manage.error.invalid':
    'Nombre de carpeta no válido: debe tener de 1 a 128 caracteres, sin %, *, / ni separador de carpetas.',
  'folders.manage.error.duplicate': 'Ya existe una carpeta con este nombre en esta ubicación.',
  'folders.manage.error.failed': 'La operación en la carpeta ha fallado.',
};
