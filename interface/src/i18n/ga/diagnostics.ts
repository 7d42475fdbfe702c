export const diagnostics = {
  'diagnostics.report': 'Tuairiscigh',
  'diagnostics.title': 'Tuairisc dhiagnóiseach',
  'diagnostics.intro':
    'Cabhraíonn an tuairisc seo le foireann VOLDRANE fadhb a thuiscint. Tá na seoltaí folaithe inti.',
  'diagnostics.comment': 'Déan cur síos ar an méid a tharla (roghnach)',
  'diagnostics.preview': 'Réamhamharc ar an loga',
  'diagnostics.loading': 'An loga á léamh…',
  'diagnostics.empty': 'Tá an loga folamh.',
  'diagnostics.compose': 'Seol chuig {address}',
  'diagnostics.save': 'Sábháil',
  'diagnostics.close': 'Dún',
  'diagnostics.outcome.noAccount':
    'Ní féidir le haon bhosca poist an tuairisc seo a sheoladh faoi láthair.',
  'diagnostics.outcome.saved': 'Sábháladh an tuairisc.',
  'diagnostics.outcome.sent': 'Tá an tuairisc réidh le seoladh.',
  'diagnostics.mailSubject': 'Tuairisc dhiagnóiseach VOLDRANE {version}',
  'diagnostics.mailBody': 'Tá an loga diagnóiseach ceangailte ({file}, leagan {version}).',
};
