export const folders = {
  'app.context.label': 'Meniu contextual',
  'app.context.open': 'Deschide',
  'folders.manage.toolbar': 'Gestionarea dosarelor',
  'folders.manage.new': 'Dosar nou',
  'folders.manage.renameOrMove': 'Redenumește sau mută',
  'folders.manage.delete': 'Șterge dosarul',
  'folders.manage.deleteAction': 'Șterge',
  'folders.manage.cancel': 'Anulează',
  'folders.manage.create': 'Creează',
  'folders.manage.save': 'Salvează',
  'folders.manage.name': 'Nume',
  'folders.manage.parent': 'Locație',
  'folders.manage.root': 'Rădăcina contului',
  'folders.manage.pending': 'Operațiune în curs…',
  'folders.manage.confirmDelete':
    'Ștergeți dosarul „{name}” și subdosarele sale? Mesajele lor vor ajunge în coșul de gunoi.',
  'folders.manage.error.invalid':
    'Nume de dosar nevalid: trebuie să aibă între 1 și 128 de caractere, fără %, *, / sau separator de dosare.',
  'folders.manage.error.duplicate': 'Există deja un dosar cu acest nume în această locație.',
  'folders.manage.error.failed': 'Operațiunea asupra dosarului a eșuat.',
};
