export const update = {
  'update.dismiss': 'Skrýt',
  'update.unsupported.message':
    'Tato verze VOLDRANE již nedostává bezpečnostní opravy. Aktualizace se nainstaluje sama; vaše pošta zůstává dostupná.',
  'update.exitRefused.banner':
    'Aktualizaci {version} se nedaří nainstalovat při zavírání VOLDRANE (pokusy: {count}). Viz {where}.',
  'update.exitRefused.settings':
    'Dne {date} se aktualizace {version} nemohla při zavírání nainstalovat (neúspěšné pokusy po sobě: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'místní služba požádala o odklad',
  'update.exitRefused.cause.malformed': 'odpověď místní služby byla nečitelná',
  'update.exitRefused.cause.unreachable': 'místní služba neodpověděla včas',
};
