export const folders = {
  'app.context.label': 'Menu de contexto',
  'app.context.open': 'Abrir',
  'folders.manage.toolbar': 'Gestão de pastas',
  'folders.manage.new': 'Nova pasta',
  'folders.manage.renameOrMove': 'Renomear ou mover',
  'folders.manage.delete': 'Eliminar a pasta',
  'folders.manage.deleteAction': 'Eliminar',
  'folders.manage.cancel': 'Cancelar',
  'folders.manage.create': 'Criar',
  'folders.manage.save': 'Guardar',
  'folders.manage.name': 'Nome',
  'folders.manage.parent': 'Localização',
  'folders.manage.root': 'Raiz da conta',
  'folders.manage.pending': 'Operação em curso…',
  'folders.manage.confirmDelete':
    'Eliminar a pasta «{name}» e as respetivas subpastas? As mensagens irão para o lixo.',
  'folders.manage.error.invalid':
    'Nome de pasta inválido: deve ter de 1 a 128 carateres, sem %, *, / nem separador de pastas.',
  'folders.manage.error.duplicate': 'Já existe uma pasta com este nome nesta localização.',
  'folders.manage.error.failed': 'A operação na pasta falhou.',
};
