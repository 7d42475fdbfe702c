export const auth = {
  'auth.title': 'Aanmelden',
  'auth.subtitle': 'Meld u aan met uw centrale Zortak-account om verder te gaan.',
  'auth.login.button': 'Aanmelden met Zortak',
  'auth.register.hint': 'Nog geen account?',
  'auth.register.notice':
    'Uw account wordt aangemaakt bij Zortak, de gemeenschappelijke identiteit van de CALWEND-diensten: de pagina opent in uw browser, daarna keert u hier terug.',
  'auth.register.button': 'Een Zortak-account aanmaken',
  'auth.status.checking': 'Sessie controleren…',
  'auth.status.redirecting': 'Doorsturen naar Zortak…',
  'auth.status.exchanging': 'Bezig met aanmelden…',
  'auth.error.generic': 'Aanmelden is mislukt. Probeer het opnieuw.',
  'auth.error.notConfigured': 'Het centrale Zortak-account is nog niet ingesteld op deze werkplek.',
  'auth.session.signedInAs': 'Aangemeld als',
  'auth.logout.button': 'Afmelden',
};
