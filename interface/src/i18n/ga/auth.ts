export const auth = {
  'auth.title': 'Síniú isteach',
  'auth.subtitle': 'Sínigh isteach le do chuntas aontaithe Zortak chun leanúint ar aghaidh.',
  'auth.login.button': 'Sínigh isteach le Zortak',
  'auth.register.hint': 'Níl cuntas agat fós?',
  'auth.register.notice':
    'Cruthaítear do chuntas le Zortak, an t-aitheantas coiteann do sheirbhísí CALWEND: osclaítear an leathanach i do bhrabhsálaí, ansin filleann tú anseo.',
  'auth.register.button': 'Cruthaigh cuntas Zortak',
  'auth.status.checking': 'An seisiún á sheiceáil…',
  'auth.status.redirecting': 'Ag atreorú chuig Zortak…',
  'auth.status.exchanging': 'Ag síniú isteach…',
  'auth.error.generic': 'Theip ar an síniú isteach. Bain triail eile as.',
  'auth.error.notConfigured': 'Níl an cuntas aontaithe Zortak socraithe ar an ríomhaire seo fós.',
  'auth.session.signedInAs': 'Sínithe isteach mar',
  'auth.logout.button': 'Sínigh amach',
};
