export const folders = {
  'app.context.label': 'Kontextová ponuka',
  'app.context.open': 'Otvoriť',
  'folders.manage.toolbar': 'Správa priečinkov',
  'folders.manage.new': 'Nový priečinok',
  'folders.manage.renameOrMove': 'Premenovať alebo presunúť',
  'folders.manage.delete': 'Odstrániť priečinok',
  'folders.manage.deleteAction': 'Odstrániť',
  'folders.manage.cancel': 'Zrušiť',
  'folders.manage.create': 'Vytvoriť',
  'folders.manage.save': 'Uložiť',
  'folders.manage.name': 'Názov',
  'folders.manage.parent': 'Umiestnenie',
  'folders.manage.root': 'Koreň účtu',
  'folders.manage.pending': 'Prebieha operácia…',
  'folders.manage.confirmDelete':
    'Odstrániť priečinok „{name}“ a jeho podpriečinky? Ich správy sa presunú do koša.',
  'folders.manage.error.invalid':
    'Neplatný názov priečinka: musí mať 1 až 128 znakov, bez %, *, / alebo oddeľovača priečinkov.',
  'folders.manage.error.duplicate': 'Priečinok s týmto názvom už v tomto umiestnení existuje.',
  'folders.manage.error.failed': 'Operácia s priečinkom zlyhala.',
};
