export const settings = {
  'settings.title': 'Settings',
  'settings.updates.title': 'Updates',
  'settings.updates.betaDiagnostics': 'Beta channel diagnostics',
  'settings.notifications.pause.until': 'Notifications paused until {when}.',
  'settings.notifications.pause.oneHour': 'Pause for 1 hour',
  'settings.notifications.pause.twoHours': 'Pause for 2 hours',
  'settings.notifications.pause.tomorrow': 'Pause until tomorrow',
  'settings.notifications.resume': 'Resume now',
  'settings.inventory.awaitingInbox':
    'This mailbox came from another device without its password: enter it once on this computer to open it.',
  'settings.inventory.awaitingOpen': 'Enter the password',
  'settings.appLock.title': 'VOLDRANE is locked',
  'settings.appLock.code': 'Lock code',
  'settings.appLock.unlock': 'Unlock',
  'settings.appLock.wrong': 'Wrong code. Try again in {seconds} s.',
  'settings.appLock.wait': 'Please wait {seconds} s.',
};
