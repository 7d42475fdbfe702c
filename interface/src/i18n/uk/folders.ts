export const folders = {
  'app.context.label': 'Контекстне меню',
  'app.context.open': 'Відкрити',
  'folders.manage.toolbar': 'Керування папками',
  'folders.manage.new': 'Нова папка',
  'folders.manage.renameOrMove': 'Перейменувати або перемістити',
  'folders.manage.delete': 'Видалити папку',
  'folders.manage.deleteAction': 'Видалити',
  'folders.manage.cancel': 'Скасувати',
  'folders.manage.create': 'Створити',
  'folders.manage.save': 'Зберегти',
  'folders.manage.name': 'Назва',
  'folders.manage.parent': 'Розташування',
  'folders.manage.root': 'Корінь облікового запису',
  'folders.manage.pending': 'Виконується…',
  'folders.manage.confirmDelete':
    'Видалити папку «{name}» та її вкладені папки? Їхні повідомлення буде переміщено до кошика.',
  'folders.manage.error.invalid':
    'Неправильна назва папки: вона має містити від 1 до 128 символів, без %, *, / і роздільника папок.',
  'folders.manage.error.duplicate': 'Папка з такою назвою вже існує в цьому розташуванні.',
  'folders.manage.error.failed': 'Не вдалося виконати дію з папкою.',
};
