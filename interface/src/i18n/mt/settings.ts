export const settings = {
  'settings.title': 'Issettjar',
  'settings.updates.title': 'Aġġornamenti',
  'settings.updates.betaDiagnostics': 'Dijanjostika tal-kanal beta',
  'settings.notifications.pause.until': 'In-notifiki huma sospiżi sal-{when}.',
  'settings.notifications.pause.oneHour': 'Issospendi għal siegħa',
  'settings.notifications.pause.twoHours': 'Issospendi għal sagħtejn',
  'settings.notifications.pause.tomorrow': 'Issospendi sa għada',
  'settings.notifications.resume': 'Kompli issa',
  'settings.inventory.awaitingInbox':
    'Din il-kaxxa postali waslet minn tagħmir ieħor mingħajr il-password tagħha: daħħalha darba fuq dan il-kompjuter biex tiftaħha.',
  'settings.inventory.awaitingOpen': 'Daħħal il-password',
  'settings.appLock.title': 'VOLDRANE huwa msakkar',
  'settings.appLock.code': 'Kodiċi tas-sakkar',
  'settings.appLock.unlock': 'Iftaħ is-sakkar',
  'settings.appLock.wrong': 'Kodiċi ħażin. Tentattiv ġdid f’{seconds} s.',
  'settings.appLock.wait': 'Stenna {seconds} s.',
};
