export const inbox = {
  'inbox.folders': 'Kaustad',
  'inbox.folder.inbox': 'Sisendkaust',
  'inbox.folder.drafts': 'Mustandid',
  'inbox.folder.sent': 'Saadetud',
  'inbox.folder.archive': 'Arhiiv',
  'inbox.folder.junk': 'Rämpspost',
  'inbox.folder.trash': 'Prügikast',
  'inbox.messages': 'Kirjad',
  'inbox.noSubject': '(teemata)',
  'inbox.select': 'Valige kiri, et seda lugeda.',
  'inbox.from': 'Saatja',
  'inbox.date': 'Kuupäev',
};
