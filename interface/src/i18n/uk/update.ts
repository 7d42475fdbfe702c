export const update = {
  'update.dismiss': 'Сховати',
  'update.unsupported.message':
    'Ця версія VOLDRANE більше не отримує виправлень безпеки. Оновлення встановиться самостійно; ваша пошта залишається доступною.',
  'update.exitRefused.banner':
    'Оновлення {version} очікує вже {count} закриттів VOLDRANE, але не може встановитися. Див. {where}.',
  'update.exitRefused.settings':
    '{date} оновлення {version} не вдалося встановити під час закриття ({count} разів поспіль): {cause}.',
  'update.exitRefused.cause.refused': 'локальна служба попросила зачекати',
  'update.exitRefused.cause.malformed': 'відповідь локальної служби була нечитабельною',
  'update.exitRefused.cause.unreachable': 'локальна служба не відповіла вчасно',
};
