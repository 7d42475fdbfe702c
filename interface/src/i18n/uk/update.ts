export const update = {
  'update.dismiss': 'Сховати',
  'update.unsupported.message':
    'Ця версія VOLDRANE більше не отримує виправлень безпеки. Оновлення встановиться самостійно; ваша пошта залишається доступною.',
  'update.exitRefused.banner':
    'Оновлення {version} не може встановитися під час закриття VOLDRANE (спроб: {count}). Див. {where}.',
  'update.exitRefused.settings':
    '{date} оновлення {version} не вдалося встановити під час закриття (невдалих спроб поспіль: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'локальна служба попросила зачекати',
  'update.exitRefused.cause.malformed': 'відповідь локальної служби була нечитабельною',
  'update.exitRefused.cause.unreachable': 'локальна служба не відповіла вчасно',
};
