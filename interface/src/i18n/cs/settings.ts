export const settings = {
  'settings.title': 'Nastavení',
  'settings.updates.title': 'Aktualizace',
  'settings.updates.betaDiagnostics': 'Diagnostika beta kanálu',
  'settings.notifications.pause.until': 'Oznámení pozastavena do {when}.',
  'settings.notifications.pause.oneHour': 'Pozastavit na 1 hodinu',
  'settings.notifications.pause.twoHours': 'Pozastavit na 2 hodiny',
  'settings.notifications.pause.tomorrow': 'Pozastavit do zítřka',
  'settings.notifications.resume': 'Obnovit nyní',
  'settings.inventory.awaitingInbox':
    'Tato schránka přišla z jiného zařízení bez hesla: zadejte jej jednou na tomto počítači, abyste ji otevřeli.',
  'settings.inventory.awaitingOpen': 'Zadat heslo',
  'settings.appLock.title': 'VOLDRANE je zamčený',
  'settings.appLock.code': 'Kód zámku',
  'settings.appLock.unlock': 'Odemknout',
  'settings.appLock.wrong': 'Nesprávný kód. Nový pokus za {seconds} s.',
  'settings.appLock.wait': 'Počkejte {seconds} s.',
};
