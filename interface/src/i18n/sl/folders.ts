export const folders = {
  'app.context.label': 'Priročni meni',
  'app.context.open': 'Odpri',
  'folders.manage.toolbar': 'Upravljanje map',
  'folders.manage.new': 'Nova mapa',
  'folders.manage.renameOrMove': 'Preimenuj ali premakni',
  'folders.manage.delete': 'Izbriši mapo',
  'folders.manage.deleteAction': 'Izbriši',
  'folders.manage.cancel': 'Prekliči',
  'folders.manage.create': 'Ustvari',
  'folders.manage.save': 'Shrani',
  'folders.manage.name': 'Ime',
  'folders.manage.parent': 'Mesto',
  'folders.manage.root': 'Koren računa',
  'folders.manage.pending': 'Operacija poteka …',
  'folders.manage.confirmDelete':
    'Želite izbrisati mapo »{name}« in njene podmape? Njihova sporočila bodo premaknjena v koš.',
  'folders.manage.error.invalid':
    'Neveljavno ime mape: imeti mora od 1 do 128 znakov, brez %, *, / ali ločila map.',
  'folders.manage.error.duplicate': 'Mapa s tem imenom na tem mestu že obstaja.',
  'folders.manage.error.failed': 'Operacija z mapo ni uspela.',
};
