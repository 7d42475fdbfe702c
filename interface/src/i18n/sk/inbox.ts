export const inbox = {
  'inbox.folders': 'Priečinky',
  'inbox.folder.inbox': 'Doručená pošta',
  'inbox.folder.drafts': 'Koncepty',
  'inbox.folder.sent': 'Odoslaná pošta',
  'inbox.folder.archive': 'Archív',
  'inbox.folder.junk': 'Nevyžiadaná pošta',
  'inbox.folder.trash': 'Kôš',
  'inbox.messages': 'Správy',
  'inbox.noSubject': '(bez predmetu)',
  'inbox.select': 'Vyberte správu, ktorú chcete čítať.',
  'inbox.from': 'Od',
  'inbox.date': 'Dátum',
};
