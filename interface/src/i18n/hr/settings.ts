export const settings = {
  'settings.title': 'Postavke',
  'settings.updates.title': 'Ažuriranja',
  'settings.updates.betaDiagnostics': 'Dijagnostika beta kanala',
  'settings.notifications.pause.until': 'Obavijesti su pauzirane do {when}.',
  'settings.notifications.pause.oneHour': 'Pauziraj 1 sat',
  'settings.notifications.pause.twoHours': 'Pauziraj 2 sata',
  'settings.notifications.pause.tomorrow': 'Pauziraj do sutra',
  'settings.notifications.resume': 'Nastavi sada',
  'settings.inventory.awaitingInbox':
    'Ovaj je sandučić stigao s drugog uređaja bez lozinke: unesite je jednom na ovom računalu da biste ga otvorili.',
  'settings.inventory.awaitingOpen': 'Unesite lozinku',
  'settings.appLock.title': 'VOLDRANE je zaključan',
  'settings.appLock.code': 'Kôd za zaključavanje',
  'settings.appLock.unlock': 'Otključaj',
  'settings.appLock.wrong': 'Neispravan kôd. Novi pokušaj za {seconds} s.',
  'settings.appLock.wait': 'Pričekajte {seconds} s.',
};
