export const auth = {
  'auth.title': 'Logowanie',
  'auth.subtitle': 'Aby kontynuować, proszę zalogować się za pomocą ujednoliconego konta Zortak.',
  'auth.login.button': 'Zaloguj się przez Zortak',
  'auth.register.hint': 'Brak konta?',
  'auth.register.notice':
    'Konto zostanie utworzone w Zortak, wspólnej tożsamości usług CALWEND: strona otworzy się w przeglądarce, a następnie należy wrócić tutaj.',
  'auth.register.button': 'Utwórz konto Zortak',
  'auth.status.checking': 'Sprawdzanie sesji…',
  'auth.status.redirecting': 'Przekierowywanie do Zortak…',
  'auth.status.exchanging': 'Logowanie…',
  'auth.error.generic': 'Logowanie nie powiodło się. Proszę spróbować ponownie.',
  'auth.error.notConfigured':
    'Ujednolicone konto Zortak nie zostało jeszcze skonfigurowane na tym komputerze.',
  'auth.session.signedInAs': 'Zalogowano jako',
  'auth.logout.button': 'Wyloguj się',
};
