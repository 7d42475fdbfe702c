export const inbox = {
  'inbox.folders': 'Cartelle',
  'inbox.folder.inbox': 'Posta in arrivo',
  'inbox.folder.drafts': 'Bozze',
  'inbox.folder.sent': 'Posta inviata',
  'inbox.folder.archive': 'Archivio',
  'inbox.folder.junk': 'Posta indesiderata',
  'inbox.folder.trash': 'Cestino',
  'inbox.messages': 'Messaggi',
  'inbox.noSubject': '(senza oggetto)',
  'inbox.select': 'Selezioni un messaggio per leggerlo.',
  'inbox.from': 'Da',
  'inbox.date': 'Data',
};
