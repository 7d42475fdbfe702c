export const inbox = {
  'inbox.folders': 'Папки',
  'inbox.folder.inbox': 'Вхідні',
  'inbox.folder.drafts': 'Чернетки',
  'inbox.folder.sent': 'Надіслані',
  'inbox.folder.archive': 'Архів',
  'inbox.folder.junk': 'Небажані',
  'inbox.folder.trash': 'Кошик',
  'inbox.messages': 'Повідомлення',
  'inbox.noSubject': '(без теми)',
  'inbox.select': 'Виберіть повідомлення, щоб прочитати його.',
  'inbox.from': 'Від',
  'inbox.date': 'Дата',
};
