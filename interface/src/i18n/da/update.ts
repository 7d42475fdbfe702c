export const update = {
  'update.dismiss': 'Skjul',
  'update.unsupported.message':
    'Denne version af VOLDRANE modtager ikke længere sikkerhedsrettelser. Opdateringen installerer sig selv; din post forbliver tilgængelig.',
  'update.exitRefused.banner':
    'Opdateringen {version} kunne ikke installeres ved lukning af VOLDRANE (forsøg: {count}). Se {where}.',
  'update.exitRefused.settings':
    'Den {date} kunne opdateringen {version} ikke installeres ved lukning (mislykkede forsøg i træk: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'den lokale tjeneste bad om at vente',
  'update.exitRefused.cause.malformed': 'den lokale tjenestes svar var ulæseligt',
  'update.exitRefused.cause.unreachable': 'den lokale tjeneste svarede ikke i tide',
};
