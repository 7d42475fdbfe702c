export const settings = {
  'settings.title': 'Налаштування',
  'settings.updates.title': 'Оновлення',
  'settings.updates.betaDiagnostics': 'Діагностика бета-каналу',
  'settings.notifications.pause.until': 'Сповіщення призупинено до {when}.',
  'settings.notifications.pause.oneHour': 'Призупинити на 1 годину',
  'settings.notifications.pause.twoHours': 'Призупинити на 2 години',
  'settings.notifications.pause.tomorrow': 'Призупинити до завтра',
  'settings.notifications.resume': 'Відновити зараз',
  'settings.inventory.awaitingInbox':
    'Ця скринька надійшла з іншого пристрою без пароля: введіть його один раз на цьому комп’ютері, щоб відкрити її.',
  'settings.inventory.awaitingOpen': 'Ввести пароль',
  'settings.appLock.title': 'VOLDRANE заблоковано',
  'settings.appLock.code': 'Код блокування',
  'settings.appLock.unlock': 'Розблокувати',
  'settings.appLock.wrong': 'Неправильний код. Нова спроба через {seconds} с.',
  'settings.appLock.wait': 'Зачекайте {seconds} с.',
};
