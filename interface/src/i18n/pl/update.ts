export const update = {
  'update.dismiss': 'Ukryj',
  'update.unsupported.message':
    'Ta wersja VOLDRANE nie otrzymuje już poprawek bezpieczeństwa. Aktualizacja zainstaluje się samoczynnie; poczta pozostaje dostępna.',
  'update.exitRefused.banner':
    'Aktualizacja {version} nie może się zainstalować przy zamykaniu VOLDRANE (próby: {count}). Szczegóły: {where}.',
  'update.exitRefused.settings':
    '{date} aktualizacja {version} nie mogła zainstalować się przy zamykaniu (nieudane próby z rzędu: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'lokalna usługa poprosiła o wstrzymanie',
  'update.exitRefused.cause.malformed': 'odpowiedź lokalnej usługi była nieczytelna',
  'update.exitRefused.cause.unreachable': 'lokalna usługa nie odpowiedziała na czas',
};
