export const update = {
  'update.dismiss': 'Verbergen',
  'update.unsupported.message':
    'Deze versie van VOLDRANE krijgt geen beveiligingsupdates meer. De update installeert zichzelf; uw mail blijft toegankelijk.',
  'update.exitRefused.banner':
    'De update {version} wacht al {count} keer afsluiten van VOLDRANE zonder te kunnen installeren. Zie {where}.',
  'update.exitRefused.settings':
    'Op {date} kon de update {version} niet worden geïnstalleerd bij het afsluiten ({count} keer achter elkaar): {cause}.',
  'update.exitRefused.cause.refused': 'de lokale dienst vroeg om te wachten',
  'update.exitRefused.cause.malformed': 'het antwoord van de lokale dienst was onleesbaar',
  'update.exitRefused.cause.unreachable': 'de lokale dienst antwoordde niet op tijd',
};
