export const settings = {
  'settings.title': 'Nastavenia',
  'settings.updates.title': 'Aktualizácie',
  'settings.updates.betaDiagnostics': 'Diagnostika beta kanála',
  'settings.notifications.pause.until': 'Upozornenia pozastavené do {when}.',
  'settings.notifications.pause.oneHour': 'Pozastaviť na 1 hodinu',
  'settings.notifications.pause.twoHours': 'Pozastaviť na 2 hodiny',
  'settings.notifications.pause.tomorrow': 'Pozastaviť do zajtra',
  'settings.notifications.resume': 'Obnoviť teraz',
  'settings.inventory.awaitingInbox':
    'Táto schránka prišla z iného zariadenia bez hesla: zadajte ho raz na tomto počítači, aby ste ju otvorili.',
  'settings.inventory.awaitingOpen': 'Zadať heslo',
  'settings.appLock.title': 'VOLDRANE je zamknutý',
  'settings.appLock.code': 'Kód zámku',
  'settings.appLock.unlock': 'Odomknúť',
  'settings.appLock.wrong': 'Nesprávny kód. Nový pokus o {seconds} s.',
  'settings.appLock.wait': 'Počkajte {seconds} s.',
};
