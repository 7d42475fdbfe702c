export const inbox = {
  'inbox.folders': 'Fillteáin',
  'inbox.folder.inbox': 'Bosca isteach',
  'inbox.folder.drafts': 'Dréachtaí',
  'inbox.folder.sent': 'Seolta',
  'inbox.folder.archive': 'Cartlann',
  'inbox.folder.junk': 'Turscar',
  'inbox.folder.trash': 'Bruscar',
  'inbox.messages': 'Teachtaireachtaí',
  'inbox.noSubject': '(gan ábhar)',
  'inbox.select': 'Roghnaigh teachtaireacht chun í a léamh.',
  'inbox.from': 'Ó',
  'inbox.date': 'Dáta',
};
