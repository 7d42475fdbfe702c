export const folders = {
  'app.context.label': 'Helyi menü',
  'app.context.open': 'Megnyitás',
  'folders.manage.toolbar': 'Mappakezelés',
  'folders.manage.new': 'Új mappa',
  'folders.manage.renameOrMove': 'Átnevezés vagy áthelyezés',
  'folders.manage.delete': 'Mappa törlése',
  'folders.manage.deleteAction': 'Törlés',
  'folders.manage.cancel': 'Mégse',
  'folders.manage.create': 'Létrehozás',
  'folders.manage.save': 'Mentés',
  'folders.manage.name': 'Név',
  'folders.manage.parent': 'Hely',
  'folders.manage.root': 'A fiók gyökere',
  'folders.manage.pending': 'Művelet folyamatban…',
  'folders.manage.confirmDelete':
    'Törli a(z) „{name}” mappát és almappáit? Az üzeneteik a kukába kerülnek.',
  'folders.manage.error.invalid':
    'Érvénytelen mappanév: 1–128 karakter hosszú lehet, %, *, / és mappaelválasztó nélkül.',
  'folders.manage.error.duplicate': 'Ezen a helyen már létezik ilyen nevű mappa.',
  'folders.manage.error.failed': 'A mappaművelet nem sikerült.',
};
