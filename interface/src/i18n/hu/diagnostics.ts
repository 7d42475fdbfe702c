export const diagnostics = {
  'diagnostics.report': 'Jelentés',
  'diagnostics.title': 'Diagnosztikai jelentés',
  'diagnostics.intro':
    'Ez a jelentés segít a VOLDRANE csapatának megérteni egy problémát. A benne lévő címek el vannak takarva.',
  'diagnostics.comment': 'Írja le, mi történt (nem kötelező)',
  'diagnostics.preview': 'A napló előnézete',
  'diagnostics.loading': 'A napló olvasása…',
  'diagnostics.empty': 'A napló üres.',
  'diagnostics.compose': 'Küldés ide: {address}',
  'diagnostics.save': 'Mentés',
  'diagnostics.close': 'Bezárás',
  'diagnostics.outcome.noAccount':
    'Jelenleg egyetlen postafiók sem tudja elküldeni ezt a jelentést.',
  'diagnostics.outcome.saved': 'Jelentés mentve.',
  'diagnostics.outcome.sent': 'A jelentés küldésre kész.',
  'diagnostics.mailSubject': 'VOLDRANE diagnosztikai jelentés – {version}',
  'diagnostics.mailBody': 'A diagnosztikai napló csatolva ({file}, verzió: {version}).',
};
