export const settings = {
  'settings.title': 'Réglages',
  'settings.updates.title': 'Mises à jour',
  'settings.updates.betaDiagnostics': 'Diagnostics du canal bêta',
  'settings.notifications.pause.until': "Notifications en pause jusqu'au {when}.",
};
