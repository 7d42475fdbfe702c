export const diagnostics = {
  'diagnostics.report': 'Pranešti',
  'diagnostics.title': 'Diagnostikos ataskaita',
  'diagnostics.intro':
    'Ši ataskaita padeda VOLDRANE komandai suprasti problemą. Adresai joje užmaskuoti.',
  'diagnostics.comment': 'Aprašykite, kas nutiko (neprivaloma)',
  'diagnostics.preview': 'Žurnalo peržiūra',
  'diagnostics.loading': 'Skaitomas žurnalas…',
  'diagnostics.empty': 'Žurnalas tuščias.',
  'diagnostics.compose': 'Siųsti adresu {address}',
  'diagnostics.save': 'Įrašyti',
  'diagnostics.close': 'Uždaryti',
  'diagnostics.outcome.noAccount': 'Šiuo metu jokia dėžutė negali išsiųsti šios ataskaitos.',
  'diagnostics.outcome.saved': 'Ataskaita įrašyta.',
  'diagnostics.outcome.sent': 'Ataskaita paruošta siųsti.',
  'diagnostics.mailSubject': 'VOLDRANE diagnostikos ataskaita {version}',
  'diagnostics.mailBody': 'Pridėtas diagnostikos žurnalas ({file}, versija {version}).',
};
