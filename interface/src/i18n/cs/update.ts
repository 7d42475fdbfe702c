export const update = {
  'update.dismiss': 'Skrýt',
  'update.unsupported.message':
    'Tato verze VOLDRANE již nedostává bezpečnostní opravy. Aktualizace se nainstaluje sama; vaše pošta zůstává dostupná.',
  'update.exitRefused.banner':
    'Aktualizace {version} čeká již {count} zavření VOLDRANE a nemůže se nainstalovat. Viz {where}.',
  'update.exitRefused.settings':
    'Dne {date} se aktualizace {version} nemohla při zavírání nainstalovat ({count}krát po sobě): {cause}.',
  'update.exitRefused.cause.refused': 'místní služba požádala o odklad',
  'update.exitRefused.cause.malformed': 'odpověď místní služby byla nečitelná',
  'update.exitRefused.cause.unreachable': 'místní služba neodpověděla včas',
};
