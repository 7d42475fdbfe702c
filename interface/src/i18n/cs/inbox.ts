export const inbox = {
  'inbox.folders': 'Složky',
  'inbox.folder.inbox': 'Doručená pošta',
  'inbox.folder.drafts': 'Koncepty',
  'inbox.folder.sent': 'Odeslaná pošta',
  'inbox.folder.archive': 'Archiv',
  'inbox.folder.junk': 'Nevyžádaná pošta',
  'inbox.folder.trash': 'Koš',
  'inbox.messages': 'Zprávy',
  'inbox.noSubject': '(bez předmětu)',
  'inbox.select': 'Vyberte zprávu, kterou chcete číst.',
  'inbox.from': 'Od',
  'inbox.date': 'Datum',
};
