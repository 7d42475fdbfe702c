// The sign-in screen's texts. The screen itself always speaks French (it
// shows before the settings are read); every language still catalogues them.

export const auth = {
  'auth.title': 'Anmeldung',
  'auth.subtitle': 'Melden Sie sich mit Ihrem einheitlichen Zortak-Konto an, um fortzufahren.',
  'auth.login.button': 'Mit Zortak anmelden',
  'auth.register.hint': 'Noch kein Konto?',
  'auth.register.notice':
    'Ihr Konto wird bei Zortak angelegt, der gemeinsamen Identität der CALWEND-Dienste: Die Seite öffnet sich in Ihrem Browser, danach kehren Sie hierher zurück.',
  'auth.register.button': 'Zortak-Konto erstellen',
  'auth.status.checking': 'Sitzung wird überprüft…',
  'auth.status.redirecting': 'Weiterleitung zu Zortak…',
  'auth.status.exchanging': 'Anmeldung läuft…',
  'auth.error.generic': 'Die Anmeldung ist fehlgeschlagen. Bitte versuchen Sie es erneut.',
  'auth.error.notConfigured':
    'Das einheitliche Zortak-Konto ist auf diesem Arbeitsplatz noch nicht eingerichtet.',
  'auth.session.signedInAs': 'Angemeldet als',
  'auth.logout.button': 'Abmelden',
};
