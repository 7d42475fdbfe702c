export const update = {
  'update.dismiss': 'Elrejtés',
  'update.unsupported.message':
    'A VOLDRANE ezen verziója már nem kap biztonsági javításokat. A frissítés magától települ; a levelei továbbra is elérhetők.',
  'update.exitRefused.banner':
    'A(z) {version} frissítés már {count} VOLDRANE-bezárás óta vár, de nem tud települni. Lásd: {where}.',
  'update.exitRefused.settings':
    '{date}: a(z) {version} frissítés nem tudott települni bezáráskor ({count} alkalommal egymás után): {cause}.',
  'update.exitRefused.cause.refused': 'a helyi szolgáltatás várakozást kért',
  'update.exitRefused.cause.malformed': 'a helyi szolgáltatás válasza olvashatatlan volt',
  'update.exitRefused.cause.unreachable': 'a helyi szolgáltatás nem válaszolt időben',
};
