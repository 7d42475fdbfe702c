export const inbox = {
  'inbox.folders': 'Dosare',
  'inbox.folder.inbox': 'Mesaje primite',
  'inbox.folder.drafts': 'Ciorne',
  'inbox.folder.sent': 'Mesaje trimise',
  'inbox.folder.archive': 'Arhivă',
  'inbox.folder.junk': 'Mesaje nedorite',
  'inbox.folder.trash': 'Coș de gunoi',
  'inbox.messages': 'Mesaje',
  'inbox.noSubject': '(fără subiect)',
  'inbox.select': 'Selectați un mesaj pentru a-l citi.',
  'inbox.from': 'De la',
  'inbox.date': 'Data',
};
