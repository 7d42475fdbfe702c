export const settings = {
  'settings.title': 'Einstellungen',
  'settings.updates.title': 'Updates',
  'settings.updates.betaDiagnostics': 'Diagnosedaten des Beta-Kanals',
  'settings.notifications.pause.until': 'Benachrichtigungen pausiert bis {when}.',
  'settings.notifications.pause.oneHour': '1 Stunde pausieren',
  'settings.notifications.pause.twoHours': '2 Stunden pausieren',
  'settings.notifications.pause.tomorrow': 'Bis morgen pausieren',
  'settings.notifications.resume': 'Jetzt fortsetzen',
  'settings.inventory.awaitingInbox':
    'Dieses Postfach kam ohne sein Passwort von einem anderen Gerät: Geben Sie es einmal auf diesem Arbeitsplatz ein, um es zu öffnen.',
  'settings.inventory.awaitingOpen': 'Passwort eingeben',
  'settings.appLock.title': 'VOLDRANE ist gesperrt',
  'settings.appLock.code': 'Sperrcode',
  'settings.appLock.unlock': 'Entsperren',
  'settings.appLock.wrong': 'Falscher Code. Neuer Versuch in {seconds} s.',
  'settings.appLock.wait': 'Bitte warten Sie {seconds} s.',
};
