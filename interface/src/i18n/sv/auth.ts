export const auth = {
  'auth.title': 'Inloggning',
  'auth.subtitle': 'Logga in med ditt enhetliga Zortak-konto för att fortsätta.',
  'auth.login.button': 'Logga in med Zortak',
  'auth.register.hint': 'Inget konto ännu?',
  'auth.register.notice':
    'Ditt konto skapas hos Zortak, den gemensamma identiteten för CALWEND-tjänsterna: sidan öppnas i din webbläsare, sedan kommer du tillbaka hit.',
  'auth.register.button': 'Skapa ett Zortak-konto',
  'auth.status.checking': 'Kontrollerar sessionen…',
  'auth.status.redirecting': 'Omdirigerar till Zortak…',
  'auth.status.exchanging': 'Loggar in…',
  'auth.error.generic': 'Inloggningen misslyckades. Försök igen.',
  'auth.error.notConfigured':
    'Det enhetliga Zortak-kontot är ännu inte konfigurerat på den här arbetsstationen.',
  'auth.session.signedInAs': 'Inloggad som',
  'auth.logout.button': 'Logga ut',
};
