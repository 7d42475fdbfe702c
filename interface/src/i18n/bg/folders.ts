export const folders = {
  'app.context.label': 'Контекстно меню',
  'app.context.open': 'Отваряне',
  'folders.manage.toolbar': 'Управление на папките',
  'folders.manage.new': 'Нова папка',
  'folders.manage.renameOrMove': 'Преименуване или преместване',
  'folders.manage.delete': 'Изтриване на папката',
  'folders.manage.deleteAction': 'Изтриване',
  'folders.manage.cancel': 'Отказ',
  'folders.manage.create': 'Създаване',
  'folders.manage.save': 'Запазване',
  'folders.manage.name': 'Име',
  'folders.manage.parent': 'Местоположение',
  'folders.manage.root': 'Корен на акаунта',
  'folders.manage.pending': 'Операцията е в ход…',
  'folders.manage.confirmDelete':
    'Да се изтрие ли папката „{name}“ и подпапките ѝ? Съобщенията им ще бъдат преместени в кошчето.',
  'folders.manage.error.invalid':
    'Невалидно име на папка: трябва да има от 1 до 128 знака, без %, *, / или разделител на папки.',
  'folders.manage.error.duplicate': 'Вече има папка с това име на това място.',
  'folders.manage.error.failed': 'Операцията с папката не бе успешна.',
};
