export const settings = {
  'settings.title': 'Réglages',
  'settings.updates.title': 'Mises à jour',
  'settings.updates.betaDiagnostics': 'Diagnostics du canal bêta',
  'settings.notifications.pause.until': "Notifications en pause jusqu'au {when}.",
  'settings.notifications.pause.oneHour': 'Suspendre 1 heure',
  'settings.notifications.pause.twoHours': 'Suspendre 2 heures',
  'settings.notifications.pause.tomorrow': "Suspendre jusqu'à demain",
  'settings.notifications.resume': 'Reprendre maintenant',
  'settings.inventory.awaitingInbox':
    "Cette boîte est arrivée d'un autre appareil sans son mot de passe : saisissez-le une fois sur ce poste pour l'ouvrir.",
  'settings.inventory.awaitingOpen': 'Saisir le mot de passe',
  'settings.appLock.title': 'VOLDRANE est verrouillé',
  'settings.appLock.code': 'Code de verrouillage',
  'settings.appLock.unlock': 'Déverrouiller',
  'settings.appLock.wrong': 'Code incorrect. Nouvel essai dans {seconds} s.',
  'settings.appLock.wait': 'Patientez {seconds} s.',
};
