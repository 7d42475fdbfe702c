export const auth = {
  'auth.title': 'Accesso',
  'auth.subtitle': 'Acceda con il suo account unificato Zortak per continuare.',
  'auth.login.button': 'Accedi con Zortak',
  'auth.register.hint': 'Non ha ancora un account?',
  'auth.register.notice':
    'Il suo account viene creato presso Zortak, l’identità comune dei servizi CALWEND: la pagina si apre nel suo browser, poi torni qui.',
  'auth.register.button': 'Crea un account Zortak',
  'auth.status.checking': 'Verifica della sessione…',
  'auth.status.redirecting': 'Reindirizzamento a Zortak…',
  'auth.status.exchanging': 'Accesso in corso…',
  'auth.error.generic': 'Accesso non riuscito. Riprovi.',
  'auth.error.notConfigured':
    'L’account unificato Zortak non è ancora configurato su questa postazione.',
  'auth.session.signedInAs': 'Connesso come',
  'auth.logout.button': 'Esci',
};
