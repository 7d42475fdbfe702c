export const settings = {
  'settings.title': 'Settings',
  'settings.updates.title': 'Updates',
  'settings.updates.betaDiagnostics': 'Beta channel diagnostics',
  'settings.notifications.pause.until': 'Notifications paused until {when}.',
};
