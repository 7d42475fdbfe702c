export const folders = {
  'app.context.label': 'Pikavalikko',
  'app.context.open': 'Avaa',
  'folders.manage.toolbar': 'Kansioiden hallinta',
  'folders.manage.new': 'Uusi kansio',
  'folders.manage.renameOrMove': 'Nimeä uudelleen tai siirrä',
  'folders.manage.delete': 'Poista kansio',
  'folders.manage.deleteAction': 'Poista',
  'folders.manage.cancel': 'Peruuta',
  'folders.manage.create': 'Luo',
  'folders.manage.save': 'Tallenna',
  'folders.manage.name': 'Nimi',
  'folders.manage.parent': 'Sijainti',
  'folders.manage.root': 'Tilin juuri',
  'folders.manage.pending': 'Toiminto käynnissä…',
  'folders.manage.confirmDelete':
    'Poistetaanko kansio ”{name}” alikansioineen? Niiden viestit siirretään roskakoriin.',
  'folders.manage.error.invalid':
    'Virheellinen kansion nimi: sen on oltava 1–128 merkkiä pitkä ilman merkkejä %, *, / tai kansioerotinta.',
  'folders.manage.error.duplicate': 'Tässä sijainnissa on jo samanniminen kansio.',
  'folders.manage.error.failed': 'Kansiotoiminto epäonnistui.',
};
