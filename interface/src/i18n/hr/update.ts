export const update = {
  'update.dismiss': 'Sakrij',
  'update.unsupported.message':
    'Ova verzija VOLDRANE više ne prima sigurnosne ispravke. Ažuriranje će se instalirati samo; vaša pošta ostaje dostupna.',
  'update.exitRefused.banner':
    'Ažuriranje {version} ne može se instalirati pri zatvaranju VOLDRANE (pokušaji: {count}). Pogledajte {where}.',
  'update.exitRefused.settings':
    'Dana {date} ažuriranje {version} nije se moglo instalirati pri zatvaranju (neuspjeli pokušaji zaredom: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'lokalna usluga zatražila je čekanje',
  'update.exitRefused.cause.malformed': 'odgovor lokalne usluge bio je nečitljiv',
  'update.exitRefused.cause.unreachable': 'lokalna usluga nije odgovorila na vrijeme',
};
