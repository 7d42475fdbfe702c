export const update = {
  'update.dismiss': 'Skryť',
  'update.unsupported.message':
    'Táto verzia VOLDRANE už nedostáva bezpečnostné opravy. Aktualizácia sa nainštaluje sama; vaša pošta zostáva dostupná.',
  'update.exitRefused.banner':
    'Aktualizácia {version} čaká už {count} zatvorení VOLDRANE a nemôže sa nainštalovať. Pozrite {where}.',
  'update.exitRefused.settings':
    'Dňa {date} sa aktualizácia {version} nemohla pri zatváraní nainštalovať ({count}-krát po sebe): {cause}.',
  'update.exitRefused.cause.refused': 'lokálna služba požiadala o odklad',
  'update.exitRefused.cause.malformed': 'odpoveď lokálnej služby bola nečitateľná',
  'update.exitRefused.cause.unreachable': 'lokálna služba neodpovedala včas',
};
