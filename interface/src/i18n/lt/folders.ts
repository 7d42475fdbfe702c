export const folders = {
  'app.context.label': 'Kontekstinis meniu',
  'app.context.open': 'Atverti',
  'folders.manage.toolbar': 'Aplankų tvarkymas',
  'folders.manage.new': 'Naujas aplankas',
  'folders.manage.renameOrMove': 'Pervadinti arba perkelti',
  'folders.manage.delete': 'Ištrinti aplanką',
  'folders.manage.deleteAction': 'Ištrinti',
  'folders.manage.cancel': 'Atšaukti',
  'folders.manage.create': 'Sukurti',
  'folders.manage.save': 'Įrašyti',
  'folders.manage.name': 'Pavadinimas',
  'folders.manage.parent': 'Vieta',
  'folders.manage.root': 'Paskyros šaknis',
  'folders.manage.pending': 'Vykdoma…',
  'folders.manage.confirmDelete':
    'Ištrinti aplanką „{name}“ ir jo poaplankius? Jų laiškai bus perkelti į šiukšlinę.',
  'folders.manage.error.invalid':
    'Netinkamas aplanko pavadinimas: jis turi būti nuo 1 iki 128 simbolių, be %, *, / ir aplankų skyriklio.',
  'folders.manage.error.duplicate': 'Šioje vietoje jau yra aplankas tokiu pavadinimu.',
  'folders.manage.error.failed': 'Veiksmas su aplanku nepavyko.',
};
