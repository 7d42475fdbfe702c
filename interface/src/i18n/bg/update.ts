export const update = {
  'update.dismiss': 'Скриване',
  'update.unsupported.message':
    'Тази версия на VOLDRANE вече не получава корекции за сигурност. Актуализацията ще се инсталира сама; пощата ви остава достъпна.',
  'update.exitRefused.banner':
    'Актуализация {version} не може да се инсталира при затваряне на VOLDRANE (опити: {count}). Вижте {where}.',
  'update.exitRefused.settings':
    'На {date} актуализация {version} не можа да се инсталира при затваряне (неуспешни опити подред: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'локалната услуга поиска изчакване',
  'update.exitRefused.cause.malformed': 'отговорът на локалната услуга беше нечетим',
  'update.exitRefused.cause.unreachable': 'локалната услуга не отговори навреме',
};
