export const inbox = {
  'inbox.folders': 'Folders',
  'inbox.folder.inbox': 'Posta li tidħol',
  'inbox.folder.drafts': 'Abbozzi',
  'inbox.folder.sent': 'Posta mibgħuta',
  'inbox.folder.archive': 'Arkivju',
  'inbox.folder.junk': 'Posta mhux mixtieqa',
  'inbox.folder.trash': 'Skart',
  'inbox.messages': 'Messaġġi',
  'inbox.noSubject': '(mingħajr suġġett)',
  'inbox.select': 'Agħżel messaġġ biex taqrah.',
  'inbox.from': 'Minn',
  'inbox.date': 'Data',
};
