export const settings = {
  'settings.title': 'Iestatījumi',
  'settings.updates.title': 'Atjauninājumi',
  'settings.updates.betaDiagnostics': 'Beta kanāla diagnostika',
  'settings.notifications.pause.until': 'Paziņojumi pauzēti līdz {when}.',
  'settings.notifications.pause.oneHour': 'Pauzēt uz 1 stundu',
  'settings.notifications.pause.twoHours': 'Pauzēt uz 2 stundām',
  'settings.notifications.pause.tomorrow': 'Pauzēt līdz rītdienai',
  'settings.notifications.resume': 'Atsākt tagad',
  'settings.inventory.awaitingInbox':
    'Šī pastkaste ieradās no citas ierīces bez paroles: ievadiet to vienreiz šajā datorā, lai to atvērtu.',
  'settings.inventory.awaitingOpen': 'Ievadīt paroli',
  'settings.appLock.title': 'VOLDRANE ir bloķēts',
  'settings.appLock.code': 'Bloķēšanas kods',
  'settings.appLock.unlock': 'Atbloķēt',
  'settings.appLock.wrong': 'Nepareizs kods. Nākamais mēģinājums pēc {seconds} s.',
  'settings.appLock.wait': 'Uzgaidiet {seconds} s.',
};
