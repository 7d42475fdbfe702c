export const auth = {
  'auth.title': 'Kirjautuminen',
  'auth.subtitle': 'Jatka kirjautumalla yhtenäisellä Zortak-tililläsi.',
  'auth.login.button': 'Kirjaudu Zortak-tilillä',
  'auth.register.hint': 'Eikö sinulla ole vielä tiliä?',
  'auth.register.notice':
    'Tilisi luodaan Zortak-palveluun, joka on CALWEND-palvelujen yhteinen identiteetti: sivu avautuu selaimessasi, minkä jälkeen palaat tänne.',
  'auth.register.button': 'Luo Zortak-tili',
  'auth.status.checking': 'Tarkistetaan istuntoa…',
  'auth.status.redirecting': 'Siirrytään Zortak-palveluun…',
  'auth.status.exchanging': 'Kirjaudutaan…',
  'auth.error.generic': 'Kirjautuminen epäonnistui. Yritä uudelleen.',
  'auth.error.notConfigured': 'Yhtenäistä Zortak-tiliä ei ole vielä määritetty tälle työasemalle.',
  'auth.session.signedInAs': 'Kirjautunut käyttäjänä',
  'auth.logout.button': 'Kirjaudu ulos',
};
