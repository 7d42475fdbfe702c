export const folders = {
  'app.context.label': 'Menu kontekstowe',
  'app.context.open': 'Otwórz',
  'folders.manage.toolbar': 'Zarządzanie folderami',
  'folders.manage.new': 'Nowy folder',
  'folders.manage.renameOrMove': 'Zmień nazwę lub przenieś',
  'folders.manage.delete': 'Usuń folder',
  'folders.manage.deleteAction': 'Usuń',
  'folders.manage.cancel': 'Anuluj',
  'folders.manage.create': 'Utwórz',
  'folders.manage.save': 'Zapisz',
  'folders.manage.name': 'Nazwa',
  'folders.manage.parent': 'Lokalizacja',
  'folders.manage.root': 'Katalog główny konta',
  'folders.manage.pending': 'Trwa operacja…',
  'folders.manage.confirmDelete':
    'Usunąć folder „{name}” wraz z podfolderami? Ich wiadomości trafią do kosza.',
  'folders.manage.error.invalid':
    'Nieprawidłowa nazwa folderu: musi mieć od 1 do 128 znaków, bez %, *, / ani separatora folderów.',
  'folders.manage.error.duplicate': 'Folder o tej nazwie już istnieje w tym miejscu.',
  'folders.manage.error.failed': 'Operacja na folderze nie powiodła się.',
};
