export const inbox = {
  'inbox.folders': 'Kansiot',
  'inbox.folder.inbox': 'Saapuneet',
  'inbox.folder.drafts': 'Luonnokset',
  'inbox.folder.sent': 'Lähetetyt',
  'inbox.folder.archive': 'Arkisto',
  'inbox.folder.junk': 'Roskaposti',
  'inbox.folder.trash': 'Roskakori',
  'inbox.messages': 'Viestit',
  'inbox.noSubject': '(ei aihetta)',
  'inbox.select': 'Valitse viesti lukeaksesi sen.',
  'inbox.from': 'Lähettäjä',
  'inbox.date': 'Päivämäärä',
};
