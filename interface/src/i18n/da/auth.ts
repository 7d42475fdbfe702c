// The sign-in screen's texts. The screen itself always speaks French (it
// shows before the settings are read); every language still catalogues them.

export const auth = {
  'auth.title': 'Log ind',
  'auth.subtitle': 'Log ind med din samlede Zortak-konto for at fortsætte.',
  'auth.login.button': 'Log ind med Zortak',
  'auth.register.hint': 'Har du endnu ikke en konto?',
  'auth.register.notice':
    'Din konto oprettes hos Zortak, den fælles identitet for CALWEND-tjenesterne: siden åbnes i din browser, og derefter vender du tilbage hertil.',
  'auth.register.button': 'Opret en Zortak-konto',
  'auth.status.checking': 'Kontrollerer sessionen…',
  'auth.status.redirecting': 'Omdirigerer til Zortak…',
  'auth.status.exchanging': 'Logger ind…',
  'auth.error.generic': 'Login mislykkedes. Prøv igen.',
  'auth.error.notConfigured':
    'Den samlede Zortak-konto er endnu ikke konfigureret på denne arbejdsstation.',
  'auth.session.signedInAs': 'Logget ind som',
  'auth.logout.button': 'Log ud',
};
