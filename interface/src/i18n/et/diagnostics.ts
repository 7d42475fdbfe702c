export const diagnostics = {
  'diagnostics.report': 'Teata',
  'diagnostics.title': 'Diagnostikaaruanne',
  'diagnostics.intro':
    "See aruanne aitab VOLDRANE'i meeskonnal probleemi mõista. Aadressid on selles varjatud.",
  'diagnostics.comment': 'Kirjeldage, mis juhtus (valikuline)',
  'diagnostics.preview': 'Logi eelvaade',
  'diagnostics.loading': 'Logi lugemine…',
  'diagnostics.empty': 'Logi on tühi.',
  'diagnostics.compose': 'Saada aadressile {address}',
  'diagnostics.save': 'Salvesta',
  'diagnostics.close': 'Sulge',
  'diagnostics.outcome.noAccount': 'Ükski postkast ei saa seda aruannet praegu saata.',
  'diagnostics.outcome.saved': 'Aruanne salvestatud.',
  'diagnostics.outcome.sent': 'Aruanne on saatmiseks valmis.',
  'diagnostics.mailSubject': "VOLDRANE'i diagnostikaaruanne {version}",
  'diagnostics.mailBody': 'Diagnostikalogi on lisatud ({file}, versioon {version}).',
};
