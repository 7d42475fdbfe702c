export const settings = {
  'settings.title': 'Setări',
  'settings.updates.title': 'Actualizări',
  'settings.updates.betaDiagnostics': 'Diagnosticarea canalului beta',
  'settings.notifications.pause.until': 'Notificări întrerupte până la {when}.',
  'settings.notifications.pause.oneHour': 'Suspendă 1 oră',
  'settings.notifications.pause.twoHours': 'Suspendă 2 ore',
  'settings.notifications.pause.tomorrow': 'Suspendă până mâine',
  'settings.notifications.resume': 'Reia acum',
  'settings.inventory.awaitingInbox':
    'Această căsuță a sosit de pe alt dispozitiv fără parola sa: introduceți-o o dată pe această stație pentru a o deschide.',
  'settings.inventory.awaitingOpen': 'Introduceți parola',
  'settings.appLock.title': 'VOLDRANE este blocat',
  'settings.appLock.code': 'Cod de blocare',
  'settings.appLock.unlock': 'Deblochează',
  'settings.appLock.wrong': 'Cod incorect. O nouă încercare peste {seconds} s.',
  'settings.appLock.wait': 'Așteptați {seconds} s.',
};
