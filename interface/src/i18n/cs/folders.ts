export const folders = {
  'app.context.label': 'Místní nabídka',
  'app.context.open': 'Otevřít',
  'folders.manage.toolbar': 'Správa složek',
  'folders.manage.new': 'Nová složka',
  'folders.manage.renameOrMove': 'Přejmenovat nebo přesunout',
  'folders.manage.delete': 'Odstranit složku',
  'folders.manage.deleteAction': 'Odstranit',
  'folders.manage.cancel': 'Zrušit',
  'folders.manage.create': 'Vytvořit',
  'folders.manage.save': 'Uložit',
  'folders.manage.name': 'Název',
  'folders.manage.parent': 'Umístění',
  'folders.manage.root': 'Kořen účtu',
  'folders.manage.pending': 'Probíhá operace…',
  'folders.manage.confirmDelete':
    'Odstranit složku „{name}“ a její podsložky? Jejich zprávy budou přesunuty do koše.',
  'folders.manage.error.invalid':
    'Neplatný název složky: musí mít 1 až 128 znaků, bez %, *, / nebo oddělovače složek.',
  'folders.manage.error.duplicate': 'Složka s tímto názvem již v tomto umístění existuje.',
  'folders.manage.error.failed': 'Operace se složkou selhala.',
};
