export const inbox = {
  'inbox.folders': 'Mapper',
  'inbox.folder.inbox': 'Indbakke',
  'inbox.folder.drafts': 'Kladder',
  'inbox.folder.sent': 'Sendt post',
  'inbox.folder.archive': 'Arkiv',
  'inbox.folder.junk': 'Uønsket post',
  'inbox.folder.trash': 'Papirkurv',
  'inbox.messages': 'Meddelelser',
  'inbox.noSubject': '(intet emne)',
  'inbox.select': 'Vælg en meddelelse for at læse den.',
  'inbox.from': 'Fra',
  'inbox.date': 'Dato',
};
