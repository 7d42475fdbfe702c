export const folders = {
  'app.context.label': 'Kontextmenü',
  'app.context.open': 'Öffnen',
  'folders.manage.toolbar': 'Ordnerverwaltung',
  'folders.manage.new': 'Neuer Ordner',
  'folders.manage.renameOrMove': 'Umbenennen oder verschieben',
  'folders.manage.delete': 'Ordner löschen',
  'folders.manage.deleteAction': 'Löschen',
  'folders.manage.cancel': 'Abbrechen',
  'folders.manage.create': 'Anlegen',
  'folders.manage.save': 'Speichern',
  'folders.manage.name': 'Name',
  'folders.manage.parent': 'Speicherort',
  'folders.manage.root': 'Oberste Ebene des Kontos',
  'folders.manage.pending': 'Vorgang läuft …',
  'folders.manage.confirmDelete':
    'Den Ordner „{name}“ und seine Unterordner löschen? Ihre Nachrichten kommen in den Papierkorb.',
  'folders.manage.error.invalid':
    'Ungültiger Ordnername: Er muss 1 bis 128 Zeichen lang sein, ohne %, *, / oder Ordnertrennzeichen.',
  'folders.manage.error.duplicate': 'An diesem Ort existiert bereits ein Ordner mit diesem Namen.',
  'folders.manage.error.failed': 'Der Ordnervorgang ist fehlgeschlagen.',
};
