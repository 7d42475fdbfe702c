export const folders = {
  'app.context.label': 'Contextmenu',
  'app.context.open': 'Openen',
  'folders.manage.toolbar': 'Mappenbeheer',
  'folders.manage.new': 'Nieuwe map',
  'folders.manage.renameOrMove': 'Hernoemen of verplaatsen',
  'folders.manage.delete': 'Map verwijderen',
  'folders.manage.deleteAction': 'Verwijderen',
  'folders.manage.cancel': 'Annuleren',
  'folders.manage.create': 'Maken',
  'folders.manage.save': 'Opslaan',
  'folders.manage.name': 'Naam',
  'folders.manage.parent': 'Locatie',
  'folders.manage.root': 'Hoofdniveau van het account',
  'folders.manage.pending': 'Bezig…',
  'folders.manage.confirmDelete':
    'De map “{name}” en de submappen verwijderen? De berichten gaan naar de prullenbak.',
  'folders.manage.error.invalid':
    'Ongeldige mapnaam: deze moet 1 tot 128 tekens lang zijn, zonder %, *, / of mapscheidingsteken.',
  'folders.manage.error.duplicate': 'Op deze locatie bestaat al een map met deze naam.',
  'folders.manage.error.failed': 'De bewerking op de map is mislukt.',
};
