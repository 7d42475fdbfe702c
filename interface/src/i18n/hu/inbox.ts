export const inbox = {
  'inbox.folders': 'Mappák',
  'inbox.folder.inbox': 'Beérkezett üzenetek',
  'inbox.folder.drafts': 'Piszkozatok',
  'inbox.folder.sent': 'Elküldött üzenetek',
  'inbox.folder.archive': 'Archívum',
  'inbox.folder.junk': 'Levélszemét',
  'inbox.folder.trash': 'Kuka',
  'inbox.messages': 'Üzenetek',
  'inbox.noSubject': '(nincs tárgy)',
  'inbox.select': 'Jelöljön ki egy üzenetet az olvasáshoz.',
  'inbox.from': 'Feladó',
  'inbox.date': 'Dátum',
};
