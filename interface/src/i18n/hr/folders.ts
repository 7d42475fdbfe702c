export const folders = {
  'app.context.label': 'Kontekstni izbornik',
  'app.context.open': 'Otvori',
  'folders.manage.toolbar': 'Upravljanje mapama',
  'folders.manage.new': 'Nova mapa',
  'folders.manage.renameOrMove': 'Preimenuj ili premjesti',
  'folders.manage.delete': 'Izbriši mapu',
  'folders.manage.deleteAction': 'Izbriši',
  'folders.manage.cancel': 'Odustani',
  'folders.manage.create': 'Izradi',
  'folders.manage.save': 'Spremi',
  'folders.manage.name': 'Naziv',
  'folders.manage.parent': 'Lokacija',
  'folders.manage.root': 'Korijen računa',
  'folders.manage.pending': 'Operacija u tijeku…',
  'folders.manage.confirmDelete':
    'Izbrisati mapu „{name}” i njezine podmape? Njihove će poruke biti premještene u smeće.',
  'folders.manage.error.invalid':
    'Neispravan naziv mape: mora imati od 1 do 128 znakova, bez %, *, / ili razdjelnika mapa.',
  'folders.manage.error.duplicate': 'Mapa s tim nazivom već postoji na tom mjestu.',
  'folders.manage.error.failed': 'Operacija s mapom nije uspjela.',
};
