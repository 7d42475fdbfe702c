export const settings = {
  'settings.title': 'Indstillinger',
  'settings.updates.title': 'Opdateringer',
  'settings.updates.betaDiagnostics': 'Diagnosticering for betakanalen',
  'settings.notifications.pause.until': 'Notifikationer sat på pause indtil {when}.',
  'settings.notifications.pause.oneHour': 'Sæt på pause i 1 time',
  'settings.notifications.pause.twoHours': 'Sæt på pause i 2 timer',
  'settings.notifications.pause.tomorrow': 'Sæt på pause til i morgen',
  'settings.notifications.resume': 'Genoptag nu',
  'settings.inventory.awaitingInbox':
    'Postkassen kom fra en anden enhed uden sin adgangskode: angiv den én gang på denne arbejdsstation for at åbne den.',
  'settings.inventory.awaitingOpen': 'Angiv adgangskoden',
  'settings.appLock.title': 'VOLDRANE er låst',
  'settings.appLock.code': 'Låsekode',
  'settings.appLock.unlock': 'Lås op',
  'settings.appLock.wrong': 'Forkert kode. Nyt forsøg om {seconds} s.',
  'settings.appLock.wait': 'Vent {seconds} s.',
};
