export const settings = {
  'settings.title': 'Ρυθμίσεις',
  'settings.updates.title': 'Ενημερώσεις',
  'settings.updates.betaDiagnostics': 'Διαγνωστικά καναλιού beta',
  'settings.notifications.pause.until': 'Οι ειδοποιήσεις είναι σε παύση έως {when}.',
  'settings.notifications.pause.oneHour': 'Παύση για 1 ώρα',
  'settings.notifications.pause.twoHours': 'Παύση για 2 ώρες',
  'settings.notifications.pause.tomorrow': 'Παύση έως αύριο',
  'settings.notifications.resume': 'Συνέχιση τώρα',
  'settings.inventory.awaitingInbox':
    'Αυτό το γραμματοκιβώτιο ήρθε από άλλη συσκευή χωρίς τον κωδικό πρόσβασής του: εισαγάγετέ τον μία φορά σε αυτόν τον υπολογιστή για να το ανοίξετε.',
  'settings.inventory.awaitingOpen': 'Εισαγωγή του κωδικού πρόσβασης',
  'settings.appLock.title': 'Το VOLDRANE είναι κλειδωμένο',
  'settings.appLock.code': 'Κωδικός κλειδώματος',
  'settings.appLock.unlock': 'Ξεκλείδωμα',
  'settings.appLock.wrong': 'Λανθασμένος κωδικός. Νέα προσπάθεια σε {seconds} δευτ.',
  'settings.appLock.wait': 'Περιμένετε {seconds} δευτ.',
};
