export const inbox = {
  'inbox.folders': 'Mape',
  'inbox.folder.inbox': 'Prejeto',
  'inbox.folder.drafts': 'Osnutki',
  'inbox.folder.sent': 'Poslano',
  'inbox.folder.archive': 'Arhiv',
  'inbox.folder.junk': 'Neželena pošta',
  'inbox.folder.trash': 'Koš',
  'inbox.messages': 'Sporočila',
  'inbox.noSubject': '(brez zadeve)',
  'inbox.select': 'Izberite sporočilo, ki ga želite prebrati.',
  'inbox.from': 'Od',
  'inbox.date': 'Datum',
};
