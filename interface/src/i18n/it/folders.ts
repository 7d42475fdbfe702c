export const folders = {
  'app.context.label': 'Menu contestuale',
  'app.context.open': 'Apri',
  'folders.manage.toolbar': 'Gestione delle cartelle',
  'folders.manage.new': 'Nuova cartella',
  'folders.manage.renameOrMove': 'Rinomina o sposta',
  'folders.manage.delete': 'Elimina la cartella',
  'folders.manage.deleteAction': 'Elimina',
  'folders.manage.cancel': 'Annulla',
  'folders.manage.create': 'Crea',
  'folders.manage.save': 'Salva',
  'folders.manage.name': 'Nome',
  'folders.manage.parent': 'Posizione',
  'folders.manage.root': 'Radice dell’account',
  'folders.manage.pending': 'Operazione in corso…',
  'folders.manage.confirmDelete':
    'Eliminare la cartella «{name}» e le sue sottocartelle? I loro messaggi finiranno nel cestino.',
  'folders.manage.error.invalid':
    'Nome di cartella non valido: deve contenere da 1 a 128 caratteri, senza %, *, / né separatori di cartella.',
  'folders.manage.error.duplicate': 'In questa posizione esiste già una cartella con questo nome.',
  'folders.manage.error.failed': 'L’operazione sulla cartella non è riuscita.',
};
