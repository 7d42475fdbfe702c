export const settings = {
  'settings.title': 'Nustatymai',
  'settings.updates.title': 'Naujinimai',
  'settings.updates.betaDiagnostics': 'Beta kanalo diagnostika',
  'settings.notifications.pause.until': 'Pranešimai pristabdyti iki {when}.',
  'settings.notifications.pause.oneHour': 'Pristabdyti 1 valandai',
  'settings.notifications.pause.twoHours': 'Pristabdyti 2 valandoms',
  'settings.notifications.pause.tomorrow': 'Pristabdyti iki rytojaus',
  'settings.notifications.resume': 'Tęsti dabar',
  'settings.inventory.awaitingInbox':
    'Ši dėžutė atkeliavo iš kito įrenginio be slaptažodžio: įveskite jį vieną kartą šiame kompiuteryje, kad ją atvertumėte.',
  'settings.inventory.awaitingOpen': 'Įvesti slaptažodį',
  'settings.appLock.title': 'VOLDRANE užrakintas',
  'settings.appLock.code': 'Užrakto kodas',
  'settings.appLock.unlock': 'Atrakinti',
  'settings.appLock.wrong': 'Neteisingas kodas. Kitas bandymas po {seconds} s.',
  'settings.appLock.wait': 'Palaukite {seconds} s.',
};
