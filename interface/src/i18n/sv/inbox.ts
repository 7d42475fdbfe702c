export const inbox = {
  'inbox.folders': 'Mappar',
  'inbox.folder.inbox': 'Inkorg',
  'inbox.folder.drafts': 'Utkast',
  'inbox.folder.sent': 'Skickat',
  'inbox.folder.archive': 'Arkiv',
  'inbox.folder.junk': 'Skräppost',
  'inbox.folder.trash': 'Papperskorgen',
  'inbox.messages': 'Meddelanden',
  'inbox.noSubject': '(inget ämne)',
  'inbox.select': 'Välj ett meddelande för att läsa det.',
  'inbox.from': 'Från',
  'inbox.date': 'Datum',
};
