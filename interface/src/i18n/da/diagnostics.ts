export const diagnostics = {
  'diagnostics.report': 'Rapportér',
  'diagnostics.title': 'Diagnoserapport',
  'diagnostics.intro':
    'Rapporten hjælper VOLDRANE-teamet med at forstå et problem. Adresser i den er maskeret.',
  'diagnostics.comment': 'Beskriv, hvad der skete (valgfrit)',
  'diagnostics.preview': 'Forhåndsvisning af loggen',
  'diagnostics.loading': 'Læser loggen…',
  'diagnostics.empty': 'Loggen er tom.',
  'diagnostics.compose': 'Send til {address}',
  'diagnostics.save': 'Gem',
  'diagnostics.close': 'Luk',
  'diagnostics.outcome.noAccount': 'Ingen postkasse kan sende rapporten i øjeblikket.',
  'diagnostics.outcome.saved': 'Rapporten er gemt.',
  'diagnostics.outcome.sent': 'Rapporten er klar til afsendelse.',
  'diagnostics.mailSubject': 'VOLDRANE-diagnoserapport {version}',
  'diagnostics.mailBody': 'Diagnoseloggen er vedhæftet ({file}, version {version}).',
};
