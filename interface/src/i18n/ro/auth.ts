export const auth = {
  'auth.title': 'Autentificare',
  'auth.subtitle': 'Autentificați-vă cu contul unificat Zortak pentru a continua.',
  'auth.login.button': 'Autentificare cu Zortak',
  'auth.register.hint': 'Nu aveți încă un cont?',
  'auth.register.notice':
    'Contul dumneavoastră este creat la Zortak, identitatea comună a serviciilor CALWEND: pagina se deschide în browser, apoi reveniți aici.',
  'auth.register.button': 'Creați un cont Zortak',
  'auth.status.checking': 'Se verifică sesiunea…',
  'auth.status.redirecting': 'Redirecționare către Zortak…',
  'auth.status.exchanging': 'Autentificare în curs…',
  'auth.error.generic': 'Autentificarea a eșuat. Încercați din nou.',
  'auth.error.notConfigured': 'Contul unificat Zortak nu este încă configurat pe această stație.',
  'auth.session.signedInAs': 'Autentificat ca',
  'auth.logout.button': 'Deconectare',
};
