export const update = {
  'update.dismiss': 'Skrij',
  'update.unsupported.message':
    'Ta različica VOLDRANE ne prejema več varnostnih popravkov. Posodobitev se bo namestila sama; vaša pošta ostane dostopna.',
  'update.exitRefused.banner':
    'Posodobitve {version} ni mogoče namestiti ob zapiranju VOLDRANE (poskusi: {count}). Glejte {where}.',
  'update.exitRefused.settings':
    'Dne {date} se posodobitev {version} ob zapiranju ni mogla namestiti (neuspeli poskusi zapored: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'lokalna storitev je zahtevala počakati',
  'update.exitRefused.cause.malformed': 'odgovor lokalne storitve je bil neberljiv',
  'update.exitRefused.cause.unreachable': 'lokalna storitev ni odgovorila pravočasno',
};
