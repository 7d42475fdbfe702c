export const update = {
  'update.dismiss': 'Skrij',
  'update.unsupported.message':
    'Ta različica VOLDRANE ne prejema več varnostnih popravkov. Posodobitev se bo namestila sama; vaša pošta ostane dostopna.',
  'update.exitRefused.banner':
    'Posodobitev {version} čaka že {count} zaprtij VOLDRANE in se ne more namestiti. Glejte {where}.',
  'update.exitRefused.settings':
    'Dne {date} se posodobitev {version} ob zapiranju ni mogla namestiti ({count}-krat zapored): {cause}.',
  'update.exitRefused.cause.refused': 'lokalna storitev je zahtevala počakati',
  'update.exitRefused.cause.malformed': 'odgovor lokalne storitve je bil neberljiv',
  'update.exitRefused.cause.unreachable': 'lokalna storitev ni odgovorila pravočasno',
};
