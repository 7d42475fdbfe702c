// The sign-in screen's texts. The screen itself always speaks French (it
// shows before the settings are read); every language still catalogues them.

export const auth = {
  'auth.title': 'Přihlášení',
  'auth.subtitle': 'Pro pokračování se přihlaste svým jednotným účtem Zortak.',
  'auth.login.button': 'Přihlásit se přes Zortak',
  'auth.register.hint': 'Ještě nemáte účet?',
  'auth.register.notice':
    'Váš účet se vytvoří u služby Zortak, společné identity služeb CALWEND: stránka se otevře ve vašem prohlížeči a poté se vrátíte sem.',
  'auth.register.button': 'Vytvořit účet Zortak',
  'auth.status.checking': 'Ověřování relace…',
  'auth.status.redirecting': 'Přesměrování na Zortak…',
  'auth.status.exchanging': 'Probíhá přihlašování…',
  'auth.error.generic': 'Přihlášení se nezdařilo. Zkuste to znovu.',
  'auth.error.notConfigured': 'Jednotný účet Zortak zatím není na tomto počítači nastaven.',
  'auth.session.signedInAs': 'Přihlášen(a) jako',
  'auth.logout.button': 'Odhlásit se',
};
