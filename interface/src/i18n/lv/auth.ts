export const auth = {
  'auth.title': 'Pieteikšanās',
  'auth.subtitle': 'Lai turpinātu, piesakieties ar savu vienoto Zortak kontu.',
  'auth.login.button': 'Pieteikties ar Zortak',
  'auth.register.hint': 'Vēl nav konta?',
  'auth.register.notice':
    'Jūsu konts tiek izveidots Zortak – CALWEND pakalpojumu kopīgajā identitātē: lapa atveras jūsu pārlūkā, pēc tam jūs atgriežaties šeit.',
  'auth.register.button': 'Izveidot Zortak kontu',
  'auth.status.checking': 'Pārbauda sesiju…',
  'auth.status.redirecting': 'Novirza uz Zortak…',
  'auth.status.exchanging': 'Notiek pieteikšanās…',
  'auth.error.generic': 'Pieteikšanās neizdevās. Mēģiniet vēlreiz.',
  'auth.error.notConfigured': 'Vienotais Zortak konts šajā datorā vēl nav iestatīts.',
  'auth.session.signedInAs': 'Pieteicies kā',
  'auth.logout.button': 'Atteikties',
};
