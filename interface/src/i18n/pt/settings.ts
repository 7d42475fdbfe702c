export const settings = {
  'settings.title': 'Definições',
  'settings.updates.title': 'Atualizações',
  'settings.updates.betaDiagnostics': 'Diagnósticos do canal beta',
  'settings.notifications.pause.until': 'Notificações em pausa até {when}.',
  'settings.notifications.pause.oneHour': 'Suspender 1 hora',
  'settings.notifications.pause.twoHours': 'Suspender 2 horas',
  'settings.notifications.pause.tomorrow': 'Suspender até amanhã',
  'settings.notifications.resume': 'Retomar agora',
  'settings.inventory.awaitingInbox':
    'Esta caixa chegou de outro dispositivo sem a palavra-passe: introduza-a uma vez neste posto para a abrir.',
  'settings.inventory.awaitingOpen': 'Introduzir a palavra-passe',
  'settings.appLock.title': 'O VOLDRANE está bloqueado',
  'settings.appLock.code': 'Código de bloqueio',
  'settings.appLock.unlock': 'Desbloquear',
  'settings.appLock.wrong': 'Código incorreto. Nova tentativa dentro de {seconds} s.',
  'settings.appLock.wait': 'Aguarde {seconds} s.',
};
