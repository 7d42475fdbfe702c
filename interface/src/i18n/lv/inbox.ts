export const inbox = {
  'inbox.folders': 'Mapes',
  'inbox.folder.inbox': 'Iesūtne',
  'inbox.folder.drafts': 'Melnraksti',
  'inbox.folder.sent': 'Nosūtītās',
  'inbox.folder.archive': 'Arhīvs',
  'inbox.folder.junk': 'Mēstules',
  'inbox.folder.trash': 'Miskaste',
  'inbox.messages': 'Vēstules',
  'inbox.noSubject': '(bez temata)',
  'inbox.select': 'Atlasiet vēstuli, lai to lasītu.',
  'inbox.from': 'No',
  'inbox.date': 'Datums',
};
