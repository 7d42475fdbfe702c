export const settings = {
  'settings.title': 'Configuración',
  'settings.updates.title': 'Actualizaciones',
  'settings.updates.betaDiagnostics': 'Diagnósticos del canal beta',
  'settings.notifications.pause.until': 'Notificaciones en pausa hasta el {when}.',
  'settings.notifications.pause.oneHour': 'Pausar 1 hora',
  'settings.notifications.pause.twoHours': 'Pausar 2 horas',
  'settings.notifications.pause.tomorrow': 'Pausar hasta mañana',
  'settings.notifications.resume': 'Reanudar ahora',
  'settings.inventory.awaitingInbox':
    'Este buzón llegó desde otro dispositivo sin su contraseña: introdúzcala una vez en este equipo para abrirlo.',
  'settings.inventory.awaitingOpen': 'Introducir la contraseña',
  'settings.appLock.title': 'VOLDRANE está bloqueado',
  'settings.appLock.code': 'Código de bloqueo',
  'settings.appLock.unlock': 'Desbloquear',
  'settings.appLock.wrong': 'Código incorrecto. Nuevo intento dentro de {seconds} s.',
  'settings.appLock.wait': 'Espere {seconds} s.',
};
