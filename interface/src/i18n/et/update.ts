export const update = {
  'update.dismiss': 'Peida',
  'update.unsupported.message':
    "See VOLDRANE'i versioon ei saa enam turvaparandusi. Uuendus paigaldub iseenesest; teie post jääb kättesaadavaks.",
  'update.exitRefused.banner':
    "Uuendust {version} ei õnnestunud VOLDRANE'i sulgemisel paigaldada (katseid: {count}). Vt {where}.",
  'update.exitRefused.settings':
    '{date} ei õnnestunud uuendust {version} sulgemisel paigaldada (ebaõnnestunud katseid järjest: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'kohalik teenus palus oodata',
  'update.exitRefused.cause.malformed': 'kohaliku teenuse vastus oli loetamatu',
  'update.exitRefused.cause.unreachable': 'kohalik teenus ei vastanud õigel ajal',
};
