// The sign-in screen's texts. The screen itself always speaks French (it
// shows before the settings are read); every language still catalogues them.

export const auth = {
  'auth.title': 'Sisselogimine',
  'auth.subtitle': 'Jätkamiseks logige sisse oma ühtse Zortaki kontoga.',
  'auth.login.button': 'Logi sisse Zortakiga',
  'auth.register.hint': 'Kas teil pole veel kontot?',
  'auth.register.notice':
    'Teie konto luuakse Zortakis, mis on CALWENDi teenuste ühine identiteet: leht avaneb teie brauseris, seejärel pöördute siia tagasi.',
  'auth.register.button': 'Loo Zortaki konto',
  'auth.status.checking': 'Seansi kontrollimine…',
  'auth.status.redirecting': 'Suunamine Zortaki…',
  'auth.status.exchanging': 'Sisselogimine…',
  'auth.error.generic': 'Sisselogimine ebaõnnestus. Proovige uuesti.',
  'auth.error.notConfigured': 'Ühtne Zortaki konto pole selles tööjaamas veel seadistatud.',
  'auth.session.signedInAs': 'Sisse logitud kui',
  'auth.logout.button': 'Logi välja',
};
