export const settings = {
  'settings.title': 'Instellingen',
  'settings.updates.title': 'Updates',
  'settings.updates.betaDiagnostics': 'Diagnose van het bètakanaal',
  'settings.notifications.pause.until': 'Meldingen gepauzeerd tot {when}.',
  'settings.notifications.pause.oneHour': '1 uur pauzeren',
  'settings.notifications.pause.twoHours': '2 uur pauzeren',
  'settings.notifications.pause.tomorrow': 'Pauzeren tot morgen',
  'settings.notifications.resume': 'Nu hervatten',
  'settings.inventory.awaitingInbox':
    'Deze mailbox kwam van een ander apparaat zonder wachtwoord: voer het eenmalig in op deze werkplek om de mailbox te openen.',
  'settings.inventory.awaitingOpen': 'Het wachtwoord invoeren',
  'settings.appLock.title': 'VOLDRANE is vergrendeld',
  'settings.appLock.code': 'Vergrendelingscode',
  'settings.appLock.unlock': 'Ontgrendelen',
  'settings.appLock.wrong': 'Onjuiste code. Nieuwe poging over {seconds} s.',
  'settings.appLock.wait': 'Even geduld, {seconds} s.',
};
