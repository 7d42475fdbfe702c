export const inbox = {
  'inbox.folders': 'Ordner',
  'inbox.folder.inbox': 'Posteingang',
  'inbox.folder.drafts': 'Entwürfe',
  'inbox.folder.sent': 'Gesendet',
  'inbox.folder.archive': 'Archiv',
  'inbox.folder.junk': 'Junk-E-Mail',
  'inbox.folder.trash': 'Papierkorb',
  'inbox.messages': 'Nachrichten',
  'inbox.noSubject': '(kein Betreff)',
  'inbox.select': 'Wählen Sie eine Nachricht aus, um sie zu lesen.',
  'inbox.from': 'Von',
  'inbox.date': 'Datum',
};
