export const folders = {
  'app.context.label': 'Kontekstimenüü',
  'app.context.open': 'Ava',
  'folders.manage.toolbar': 'Kaustade haldus',
  'folders.manage.new': 'Uus kaust',
  'folders.manage.renameOrMove': 'Nimeta ümber või teisalda',
  'folders.manage.delete': 'Kustuta kaust',
  'folders.manage.deleteAction': 'Kustuta',
  'folders.manage.cancel': 'Loobu',
  'folders.manage.create': 'Loo',
  'folders.manage.save': 'Salvesta',
  'folders.manage.name': 'Nimi',
  'folders.manage.parent': 'Asukoht',
  'folders.manage.root': 'Konto juur',
  'folders.manage.pending': 'Toiming käib…',
  'folders.manage.confirmDelete':
    'Kas kustutada kaust „{name}“ koos alamkaustadega? Nende kirjad teisaldatakse prügikasti.',
  'folders.manage.error.invalid':
    'Vale kausta nimi: see peab olema 1–128 märki pikk, ilma märkideta %, *, / ja kaustaeraldajata.',
  'folders.manage.error.duplicate': 'Selles asukohas on juba sama nimega kaust.',
  'folders.manage.error.failed': 'Kausta toiming ebaõnnestus.',
};
