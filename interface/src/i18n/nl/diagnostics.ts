export const diagnostics = {
  'diagnostics.report': 'Melden',
  'diagnostics.title': 'Diagnoserapport',
  'diagnostics.intro':
    'Dit rapport helpt het VOLDRANE-team een probleem te begrijpen. Adressen zijn erin gemaskeerd.',
  'diagnostics.comment': 'Beschrijf wat er is gebeurd (optioneel)',
  'diagnostics.preview': 'Voorbeeld van het logboek',
  'diagnostics.loading': 'Logboek lezen…',
  'diagnostics.empty': 'Het logboek is leeg.',
  'diagnostics.compose': 'Verzenden naar {address}',
  'diagnostics.save': 'Opslaan',
  'diagnostics.close': 'Sluiten',
  'diagnostics.outcome.noAccount': 'Geen enkele mailbox kan dit rapport op dit moment verzenden.',
  'diagnostics.outcome.saved': 'Rapport opgeslagen.',
  'diagnostics.outcome.sent': 'Rapport klaar om te verzenden.',
  'diagnostics.mailSubject': 'VOLDRANE-diagnoserapport {version}',
  'diagnostics.mailBody': 'Het diagnoselogboek is bijgevoegd ({file}, versie {version}).',
};
