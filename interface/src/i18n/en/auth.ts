// The sign-in screen's texts, catalogued in every language.

export const auth = {
  'auth.title': 'Sign in',
  'auth.subtitle': 'Sign in with your unified Zortak account to continue.',
  'auth.login.button': 'Sign in with Zortak',
  'auth.register.hint': 'No account yet?',
  'auth.register.notice':
    'Your account is created with Zortak, the common identity of the CALWEND services: the page opens in your browser, then you come back here.',
  'auth.register.button': 'Create a Zortak account',
  'auth.status.checking': 'Checking the session…',
  'auth.status.redirecting': 'Redirecting to Zortak…',
  'auth.status.exchanging': 'Signing in…',
  'auth.error.generic': 'Sign-in failed. Please try again.',
  'auth.error.notConfigured': 'The unified Zortak account is not yet set up on this computer.',
  'auth.session.signedInAs': 'Signed in as',
  'auth.logout.button': 'Sign out',
};
