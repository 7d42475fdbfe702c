export const inbox = {
  'inbox.folders': 'Folders',
  'inbox.folder.inbox': 'Inbox',
  'inbox.folder.drafts': 'Drafts',
  'inbox.folder.sent': 'Sent',
  'inbox.folder.archive': 'Archive',
  'inbox.folder.junk': 'Junk',
  'inbox.folder.trash': 'Trash',
  'inbox.messages': 'Messages',
  'inbox.noSubject': '(no subject)',
  'inbox.select': 'Select a message to read it.',
  'inbox.from': 'From',
  'inbox.date': 'Date',
};
