export const settings = {
  'settings.title': 'Настройки',
  'settings.updates.title': 'Актуализации',
  'settings.updates.betaDiagnostics': 'Диагностика на бета канала',
  'settings.notifications.pause.until': 'Известията са на пауза до {when}.',
  'settings.notifications.pause.oneHour': 'Пауза за 1 час',
  'settings.notifications.pause.twoHours': 'Пауза за 2 часа',
  'settings.notifications.pause.tomorrow': 'Пауза до утре',
  'settings.notifications.resume': 'Възобновяване сега',
  'settings.inventory.awaitingInbox':
    'Тази кутия дойде от друго устройство без паролата си: въведете я веднъж на този компютър, за да я отворите.',
  'settings.inventory.awaitingOpen': 'Въвеждане на паролата',
  'settings.appLock.title': 'VOLDRANE е заключен',
  'settings.appLock.code': 'Код за заключване',
  'settings.appLock.unlock': 'Отключване',
  'settings.appLock.wrong': 'Грешен код. Нов опит след {seconds} сек.',
  'settings.appLock.wait': 'Изчакайте {seconds} сек.',
};
