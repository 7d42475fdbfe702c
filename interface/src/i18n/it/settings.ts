export const settings = {
  'settings.title': 'Impostazioni',
  'settings.updates.title': 'Aggiornamenti',
  'settings.updates.betaDiagnostics': 'Diagnostica del canale beta',
  'settings.notifications.pause.until': 'Notifiche in pausa fino al {when}.',
  'settings.notifications.pause.oneHour': 'Sospendi per 1 ora',
  'settings.notifications.pause.twoHours': 'Sospendi per 2 ore',
  'settings.notifications.pause.tomorrow': 'Sospendi fino a domani',
  'settings.notifications.resume': 'Riprendi ora',
  'settings.inventory.awaitingInbox':
    'Questa casella è arrivata da un altro dispositivo senza la sua password: la inserisca una volta su questa postazione per aprirla.',
  'settings.inventory.awaitingOpen': 'Inserisci la password',
  'settings.appLock.title': 'VOLDRANE è bloccato',
  'settings.appLock.code': 'Codice di blocco',
  'settings.appLock.unlock': 'Sblocca',
  'settings.appLock.wrong': 'Codice errato. Nuovo tentativo tra {seconds} s.',
  'settings.appLock.wait': 'Attenda {seconds} s.',
};
