export const update = {
  'update.dismiss': 'Paslēpt',
  'update.unsupported.message':
    'Šī VOLDRANE versija vairs nesaņem drošības labojumus. Atjauninājums instalēsies pats; jūsu pasts paliek pieejams.',
  'update.exitRefused.banner':
    'Atjauninājums {version} gaida jau {count} VOLDRANE aizvēršanas reizes, bet nevar instalēties. Skatiet {where}.',
  'update.exitRefused.settings':
    '{date} atjauninājumu {version} neizdevās instalēt aizverot ({count} reizes pēc kārtas): {cause}.',
  'update.exitRefused.cause.refused': 'lokālais pakalpojums lūdza uzgaidīt',
  'update.exitRefused.cause.malformed': 'lokālā pakalpojuma atbilde nebija nolasāma',
  'update.exitRefused.cause.unreachable': 'lokālais pakalpojums neatbildēja laikā',
};
