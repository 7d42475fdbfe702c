export const inbox = {
  'inbox.folders': 'Папки',
  'inbox.folder.inbox': 'Входящи',
  'inbox.folder.drafts': 'Чернови',
  'inbox.folder.sent': 'Изпратени',
  'inbox.folder.archive': 'Архив',
  'inbox.folder.junk': 'Нежелана поща',
  'inbox.folder.trash': 'Кошче',
  'inbox.messages': 'Съобщения',
  'inbox.noSubject': '(без тема)',
  'inbox.select': 'Изберете съобщение, за да го прочетете.',
  'inbox.from': 'От',
  'inbox.date': 'Дата',
};
