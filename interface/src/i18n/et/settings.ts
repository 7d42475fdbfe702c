export const settings = {
  'settings.title': 'Seaded',
  'settings.updates.title': 'Uuendused',
  'settings.updates.betaDiagnostics': 'Beetakanali diagnostika',
  'settings.notifications.pause.until': 'Teavitused on peatatud kuni {when}.',
  'settings.notifications.pause.oneHour': 'Peata 1 tunniks',
  'settings.notifications.pause.twoHours': 'Peata 2 tunniks',
  'settings.notifications.pause.tomorrow': 'Peata homseni',
  'settings.notifications.resume': 'Jätka kohe',
  'settings.inventory.awaitingInbox':
    'See postkast saabus teisest seadmest ilma paroolita: sisestage parool selles tööjaamas üks kord, et postkast avada.',
  'settings.inventory.awaitingOpen': 'Sisesta parool',
  'settings.appLock.title': 'VOLDRANE on lukustatud',
  'settings.appLock.code': 'Lukukood',
  'settings.appLock.unlock': 'Ava lukk',
  'settings.appLock.wrong': 'Vale kood. Uus katse {seconds} s pärast.',
  'settings.appLock.wait': 'Oodake {seconds} s.',
};
