export const settings = {
  'settings.title': 'Nastavitve',
  'settings.updates.title': 'Posodobitve',
  'settings.updates.betaDiagnostics': 'Diagnostika kanala beta',
  'settings.notifications.pause.until': 'Obvestila so začasno ustavljena do {when}.',
  'settings.notifications.pause.oneHour': 'Začasno ustavi za 1 uro',
  'settings.notifications.pause.twoHours': 'Začasno ustavi za 2 uri',
  'settings.notifications.pause.tomorrow': 'Začasno ustavi do jutri',
  'settings.notifications.resume': 'Nadaljuj zdaj',
  'settings.inventory.awaitingInbox':
    'Ta predal je prišel z druge naprave brez gesla: enkrat ga vnesite na tem računalniku, da ga odprete.',
  'settings.inventory.awaitingOpen': 'Vnesite geslo',
  'settings.appLock.title': 'VOLDRANE je zaklenjen',
  'settings.appLock.code': 'Koda za zaklep',
  'settings.appLock.unlock': 'Odkleni',
  'settings.appLock.wrong': 'Napačna koda. Nov poskus čez {seconds} s.',
  'settings.appLock.wait': 'Počakajte {seconds} s.',
};
