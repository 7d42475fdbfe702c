export const folders = {
  'app.context.label': 'Snabbmeny',
  'app.context.open': 'Öppna',
  'folders.manage.toolbar': 'Mapphantering',
  'folders.manage.new': 'Ny mapp',
  'folders.manage.renameOrMove': 'Byt namn eller flytta',
  'folders.manage.delete': 'Radera mappen',
  'folders.manage.deleteAction': 'Radera',
  'folders.manage.cancel': 'Avbryt',
  'folders.manage.create': 'Skapa',
  'folders.manage.save': 'Spara',
  'folders.manage.name': 'Namn',
  'folders.manage.parent': 'Plats',
  'folders.manage.root': 'Kontots rot',
  'folders.manage.pending': 'Åtgärden pågår…',
  'folders.manage.confirmDelete':
    'Radera mappen ”{name}” och dess undermappar? Deras meddelanden flyttas till papperskorgen.',
  'folders.manage.error.invalid':
    'Ogiltigt mappnamn: det måste vara 1 till 128 tecken långt, utan %, *, / eller mappavgränsare.',
  'folders.manage.error.duplicate': 'Det finns redan en mapp med det namnet på den platsen.',
  'folders.manage.error.failed': 'Åtgärden på mappen misslyckades.',
};
