export const folders = {
  'app.context.label': 'Genvejsmenu',
  'app.context.open': 'Åbn',
  'folders.manage.toolbar': 'Mappestyring',
  'folders.manage.new': 'Ny mappe',
  'folders.manage.renameOrMove': 'Omdøb eller flyt',
  'folders.manage.delete': 'Slet mappen',
  'folders.manage.deleteAction': 'Slet',
  'folders.manage.cancel': 'Annuller',
  'folders.manage.create': 'Opret',
  'folders.manage.save': 'Gem',
  'folders.manage.name': 'Navn',
  'folders.manage.parent': 'Placering',
  'folders.manage.root': 'Kontoens rod',
  'folders.manage.pending': 'Handlingen er i gang…',
  'folders.manage.confirmDelete':
    'Slet mappen »{name}« og dens undermapper? Deres meddelelser flyttes til papirkurven.',
  'folders.manage.error.invalid':
    'Ugyldigt mappenavn: det skal være 1 til 128 tegn langt, uden %, *, / eller mappeadskiller.',
  'folders.manage.error.duplicate':
    'Der findes allerede en mappe med dette navn på denne placering.',
  'folders.manage.error.failed': 'Handlingen på mappen mislykkedes.',
};
