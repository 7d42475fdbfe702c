export const folders = {
  'app.context.label': 'Roghchlár comhthéacs',
  'app.context.open': 'Oscail',
  'folders.manage.toolbar': 'Bainistíocht fillteán',
  'folders.manage.new': 'Fillteán nua',
  'folders.manage.renameOrMove': 'Athainmnigh nó bog',
  'folders.manage.delete': 'Scrios an fillteán',
  'folders.manage.deleteAction': 'Scrios',
  'folders.manage.cancel': 'Cealaigh',
  'folders.manage.create': 'Cruthaigh',
  'folders.manage.save': 'Sábháil',
  'folders.manage.name': 'Ainm',
  'folders.manage.parent': 'Suíomh',
  'folders.manage.root': 'Fréamh an chuntais',
  'folders.manage.pending': 'Oibríocht ar siúl…',
  'folders.manage.confirmDelete':
    'An bhfuil fonn ort an fillteán “{name}” agus a fhofhillteáin a scriosadh? Rachaidh a dteachtaireachtaí go dtí an bruscar.',
  'folders.manage.error.invalid':
    'Ainm fillteáin neamhbhailí: caithfidh idir 1 agus 128 carachtar a bheith ann, gan %, *, / ná deighilteoir fillteán.',
  'folders.manage.error.duplicate': 'Tá fillteán leis an ainm seo sa suíomh seo cheana.',
  'folders.manage.error.failed': 'Theip ar an oibríocht ar an bhfillteán.',
};
