export const update = {
  'update.dismiss': 'Skryť',
  'update.unsupported.message':
    'Táto verzia VOLDRANE už nedostáva bezpečnostné opravy. Aktualizácia sa nainštaluje sama; vaša pošta zostáva dostupná.',
  'update.exitRefused.banner':
    'Aktualizáciu {version} sa nedarí nainštalovať pri zatváraní VOLDRANE (pokusy: {count}). Pozrite {where}.',
  'update.exitRefused.settings':
    'Dňa {date} sa aktualizácia {version} nemohla pri zatváraní nainštalovať (neúspešné pokusy po sebe: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'lokálna služba požiadala o odklad',
  'update.exitRefused.cause.malformed': 'odpoveď lokálnej služby bola nečitateľná',
  'update.exitRefused.cause.unreachable': 'lokálna služba neodpovedala včas',
};
