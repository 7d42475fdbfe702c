export const settings = {
  'settings.title': 'Inställningar',
  'settings.updates.title': 'Uppdateringar',
  'settings.updates.betaDiagnostics': 'Diagnostik för betakanalen',
  'settings.notifications.pause.until': 'Aviseringarna är pausade till {when}.',
  'settings.notifications.pause.oneHour': 'Pausa 1 timme',
  'settings.notifications.pause.twoHours': 'Pausa 2 timmar',
  'settings.notifications.pause.tomorrow': 'Pausa till i morgon',
  'settings.notifications.resume': 'Återuppta nu',
  'settings.inventory.awaitingInbox':
    'Postlådan kom från en annan enhet utan sitt lösenord: ange det en gång på den här arbetsstationen för att öppna den.',
  'settings.inventory.awaitingOpen': 'Ange lösenordet',
  'settings.appLock.title': 'VOLDRANE är låst',
  'settings.appLock.code': 'Låskod',
  'settings.appLock.unlock': 'Lås upp',
  'settings.appLock.wrong': 'Fel kod. Nytt försök om {seconds} s.',
  'settings.appLock.wait': 'Vänta {seconds} s.',
};
