export const inbox = {
  'inbox.folders': 'Dossiers',
  'inbox.folder.inbox': 'Boîte de réception',
  'inbox.folder.drafts': 'Brouillons',
  'inbox.folder.sent': 'Envoyés',
  'inbox.folder.archive': 'Archives',
  'inbox.folder.junk': 'Indésirables',
  'inbox.folder.trash': 'Corbeille',
  'inbox.messages': 'Messages',
  'inbox.noSubject': '(sans objet)',
  'inbox.select': 'Sélectionnez un message pour le lire.',
  'inbox.from': 'De',
  'inbox.date': 'Date',
};
