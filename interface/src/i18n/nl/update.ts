export const update = {
  'update.dismiss': 'Verbergen',
  'update.unsupported.message':
    'Deze versie van VOLDRANE krijgt geen beveiligingsupdates meer. De update installeert zichzelf; uw mail blijft toegankelijk.',
  'update.exitRefused.banner':
    'De update {version} kon niet worden geïnstalleerd bij het afsluiten van VOLDRANE (pogingen: {count}). Zie {where}.',
  'update.exitRefused.settings':
    'Op {date} kon de update {version} niet worden geïnstalleerd bij het afsluiten (mislukte pogingen op rij: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'de lokale dienst vroeg om te wachten',
  'update.exitRefused.cause.malformed': 'het antwoord van de lokale dienst was onleesbaar',
  'update.exitRefused.cause.unreachable': 'de lokale dienst antwoordde niet op tijd',
};
