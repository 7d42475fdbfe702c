export const update = {
  'update.dismiss': 'Paslēpt',
  'update.unsupported.message':
    'Šī VOLDRANE versija vairs nesaņem drošības labojumus. Atjauninājums instalēsies pats; jūsu pasts paliek pieejams.',
  'update.exitRefused.banner':
    'Atjauninājums {version} nevar instalēties, aizverot VOLDRANE (mēģinājumi: {count}). Skatiet {where}.',
  'update.exitRefused.settings':
    '{date} atjauninājumu {version} neizdevās instalēt aizverot (neveiksmīgi mēģinājumi pēc kārtas: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'lokālais pakalpojums lūdza uzgaidīt',
  'update.exitRefused.cause.malformed': 'lokālā pakalpojuma atbilde nebija nolasāma',
  'update.exitRefused.cause.unreachable': 'lokālais pakalpojums neatbildēja laikā',
};
