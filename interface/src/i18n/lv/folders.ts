export const folders = {
  'app.context.label': 'Konteksta izvēlne',
  'app.context.open': 'Atvērt',
  'folders.manage.toolbar': 'Mapju pārvaldība',
  'folders.manage.new': 'Jauna mape',
  'folders.manage.renameOrMove': 'Pārdēvēt vai pārvietot',
  'folders.manage.delete': 'Dzēst mapi',
  'folders.manage.deleteAction': 'Dzēst',
  'folders.manage.cancel': 'Atcelt',
  'folders.manage.create': 'Izveidot',
  'folders.manage.save': 'Saglabāt',
  'folders.manage.name': 'Nosaukums',
  'folders.manage.parent': 'Atrašanās vieta',
  'folders.manage.root': 'Konta sakne',
  'folders.manage.pending': 'Notiek darbība…',
  'folders.manage.confirmDelete':
    'Dzēst mapi „{name}” un tās apakšmapes? To vēstules tiks pārvietotas uz miskasti.',
  'folders.manage.error.invalid':
    'Nederīgs mapes nosaukums: tam jābūt no 1 līdz 128 rakstzīmēm, bez %, *, / vai mapju atdalītāja.',
  'folders.manage.error.duplicate': 'Šajā vietā jau pastāv mape ar šādu nosaukumu.',
  'folders.manage.error.failed': 'Darbība ar mapi neizdevās.',
};
