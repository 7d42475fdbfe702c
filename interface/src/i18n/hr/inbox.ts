export const inbox = {
  'inbox.folders': 'Mape',
  'inbox.folder.inbox': 'Ulazna pošta',
  'inbox.folder.drafts': 'Skice',
  'inbox.folder.sent': 'Poslano',
  'inbox.folder.archive': 'Arhiva',
  'inbox.folder.junk': 'Neželjena pošta',
  'inbox.folder.trash': 'Smeće',
  'inbox.messages': 'Poruke',
  'inbox.noSubject': '(bez predmeta)',
  'inbox.select': 'Odaberite poruku koju želite pročitati.',
  'inbox.from': 'Od',
  'inbox.date': 'Datum',
};
