export const settings = {
  'settings.title': 'Beállítások',
  'settings.updates.title': 'Frissítések',
  'settings.updates.betaDiagnostics': 'A béta csatorna diagnosztikája',
  'settings.notifications.pause.until': 'Értesítések szüneteltetve eddig: {when}.',
  'settings.notifications.pause.oneHour': 'Szüneteltetés 1 órára',
  'settings.notifications.pause.twoHours': 'Szüneteltetés 2 órára',
  'settings.notifications.pause.tomorrow': 'Szüneteltetés holnapig',
  'settings.notifications.resume': 'Folytatás most',
  'settings.inventory.awaitingInbox':
    'Ez a postafiók jelszó nélkül érkezett egy másik eszközről: adja meg egyszer ezen a számítógépen a megnyitásához.',
  'settings.inventory.awaitingOpen': 'A jelszó megadása',
  'settings.appLock.title': 'A VOLDRANE zárolva van',
  'settings.appLock.code': 'Zárolási kód',
  'settings.appLock.unlock': 'Feloldás',
  'settings.appLock.wrong': 'Hibás kód. Új próbálkozás {seconds} mp múlva.',
  'settings.appLock.wait': 'Várjon {seconds} mp-et.',
};
