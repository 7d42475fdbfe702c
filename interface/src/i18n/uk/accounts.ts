export const accounts = {
  'accounts.localAgent.unavailable':
    'Локальна поштова служба не запустилася: ваші справжні скриньки недоступні, і нічого не надсилається. Перезапустіть VOLDRANE; якщо повідомлення з’явиться знову, потрібно перевірити встановлення.',
  'accounts.offline.notice':
    'Поза мережею: {accounts}. Уже синхронізована пошта залишається доступною для читання; ваші повідомлення та дії буде надіслано, щойно з’єднання автоматично відновиться.',
  'accounts.mailto.noMailbox':
    'Посилання mailto: очікує: спершу додайте поштову скриньку, і тоді повідомлення відкриється.',
  'accounts.keyStore.file':
    'На цьому комп’ютері не відповідає жодна системна в’язка ключів (служба Secret Service): ключ, що шифрує ваші дані, зберігається у файлі, який можете читати лише ви. Установіть gnome-keyring (або іншу службу Secret Service, наприклад KeePassXC) і перезапустіть VOLDRANE: ключ буде перенесено туди, а файл видалено.',
  'accounts.keyStore.memory':
    'Жодна системна в’язка ключів (служба Secret Service) не відповідає, а ключ ваших збережених даних не знайдено: нічого з того, що ви робите зараз, не буде збережено після закриття. Установіть або запустіть gnome-keyring (або іншу службу Secret Service) і перезапустіть VOLDRANE.',
  'accounts.connectError': 'Не вдається з’єднатися з {account}: {reason}',
  'accounts.setup.title': 'Додайте свою першу скриньку',
  'accounts.setup.message':
    'На цьому комп’ютері ще не налаштовано жодної поштової скриньки. Додайте скриньку MSSanté або інший поштовий обліковий запис у налаштуваннях.',
  'accounts.setup.open': 'Додати скриньку',
  'accounts.demo.name': 'Демонстраційний обліковий запис',
  'accounts.demo.notice':
    'Демонстраційний режим: локальна служба недоступна. Показані повідомлення — приклади, що зберігаються в пам’яті; нічого не зберігається й не надсилається.',
};
export const pending = {
  'accounts.pending.title': 'Дії, що очікують на сервер ({count})',
  'accounts.pending.send': 'Надсилання «{subject}»',
  'accounts.pending.move': 'Переміщення «{subject}»',
  'accounts.pending.delete': 'Видалення «{subject}»',
  'accounts.pending.flags': 'Позначення «{subject}»',
  'accounts.pending.receipt': 'Сповіщення про прочитання для «{subject}»',
  'accounts.pending.noSubject': '(без теми)',
  'accounts.pending.recipientsRefused': 'Сервер відхилив одержувачів: {addresses}',
  'accounts.pending.serverUnreachable':
    'Сервер надсилання недоступний: повідомлення піде саме, щойно сервер відповість.',
  'accounts.pending.retry': 'Повторити',
  'accounts.pending.discard': 'Відмовитися',
  'accounts.pending.discardWarning':
    'Ця дія ніколи не буде застосована на сервері: повідомлення або зміну буде втрачено.',
  'accounts.pending.discardConfirm': 'Підтвердити відмову',
  'accounts.pending.keep': 'Залишити',
  'accounts.pending.lostSend':
    'Повідомлення, що чекало на надсилання, могло бути втрачено: локальний кеш цього облікового запису був пошкоджений і його не вдалося прочитати. Перевірте надіслані елементи та за потреби надішліть повідомлення ще раз.',
  'accounts.pending.lostSendRead': 'Зрозуміло',
};
