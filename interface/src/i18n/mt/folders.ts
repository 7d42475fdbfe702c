export const folders = {
  'app.context.label': 'Menu kuntestwali',
  'app.context.open': 'Iftaħ',
  'folders.manage.toolbar': 'Ġestjoni tal-folders',
  'folders.manage.new': 'Folder ġdid',
  'folders.manage.renameOrMove': 'Ibdel l-isem jew ċaqlaq',
  'folders.manage.delete': 'Ħassar il-folder',
  'folders.manage.deleteAction': 'Ħassar',
  'folders.manage.cancel': 'Ikkanċella',
  'folders.manage.create': 'Oħloq',
  'folders.manage.save': 'Issejvja',
  'folders.manage.name': 'Isem',
  'folders.manage.parent': 'Post',
  'folders.manage.root': 'L-għerq tal-kont',
  'folders.manage.pending': 'Operazzjoni għaddejja…',
  'folders.manage.confirmDelete':
    'Tħassar il-folder “{name}” u s-sottofolders tiegħu? Il-messaġġi tagħhom imorru fl-iskart.',
  'folders.manage.error.invalid':
    'Isem tal-folder mhux validu: irid ikollu minn 1 sa 128 karattru, mingħajr %, *, / jew separatur tal-folders.',
  'folders.manage.error.duplicate': 'Diġà jeżisti folder b’dan l-isem f’dan il-post.',
  'folders.manage.error.failed': 'L-operazzjoni fuq il-folder falliet.',
};
