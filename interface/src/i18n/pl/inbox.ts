export const inbox = {
  'inbox.folders': 'Foldery',
  'inbox.folder.inbox': 'Odebrane',
  'inbox.folder.drafts': 'Wersje robocze',
  'inbox.folder.sent': 'Wysłane',
  'inbox.folder.archive': 'Archiwum',
  'inbox.folder.junk': 'Niechciane',
  'inbox.folder.trash': 'Kosz',
  'inbox.messages': 'Wiadomości',
  'inbox.noSubject': '(bez tematu)',
  'inbox.select': 'Proszę wybrać wiadomość, aby ją przeczytać.',
  'inbox.from': 'Od',
  'inbox.date': 'Data',
};
