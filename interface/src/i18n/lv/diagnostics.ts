export const diagnostics = {
  'diagnostics.report': 'Ziņot',
  'diagnostics.title': 'Diagnostikas atskaite',
  'diagnostics.intro':
    'Šī atskaite palīdz VOLDRANE komandai izprast problēmu. Adreses tajā ir maskētas.',
  'diagnostics.comment': 'Aprakstiet, kas notika (nav obligāti)',
  'diagnostics.preview': 'Žurnāla priekšskatījums',
  'diagnostics.loading': 'Nolasa žurnālu…',
  'diagnostics.empty': 'Žurnāls ir tukšs.',
  'diagnostics.compose': 'Sūtīt uz {address}',
  'diagnostics.save': 'Saglabāt',
  'diagnostics.close': 'Aizvērt',
  'diagnostics.outcome.noAccount': 'Pašlaik neviena pastkaste nevar nosūtīt šo atskaiti.',
  'diagnostics.outcome.saved': 'Atskaite saglabāta.',
  'diagnostics.outcome.sent': 'Atskaite gatava sūtīšanai.',
  'diagnostics.mailSubject': 'VOLDRANE diagnostikas atskaite {version}',
  'diagnostics.mailBody': 'Diagnostikas žurnāls pievienots ({file}, versija {version}).',
};
