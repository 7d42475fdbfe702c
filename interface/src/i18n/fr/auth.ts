// The sign-in screen's texts. The screen itself always speaks French (it
// shows before the settings are read); every language still catalogues them.

export const auth = {
  'auth.title': 'Connexion',
  'auth.subtitle': 'Connectez-vous avec votre compte unifié Zortak pour continuer.',
  'auth.login.button': 'Se connecter avec Zortak',
  'auth.register.hint': 'Pas encore de compte ?',
  'auth.register.notice':
    "Votre compte est créé chez Zortak, l'identité commune des services CALWEND : la page s'ouvre dans votre navigateur, puis vous revenez ici.",
  'auth.register.button': 'Créer un compte Zortak',
  'auth.status.checking': 'Vérification de la session…',
  'auth.status.redirecting': 'Redirection vers Zortak…',
  'auth.status.exchanging': 'Connexion en cours…',
  'auth.error.generic': 'La connexion a échoué. Réessayez.',
  'auth.error.notConfigured': "Le compte unifié Zortak n'est pas encore configuré sur ce poste.",
  'auth.session.signedInAs': 'Connecté en tant que',
  'auth.logout.button': 'Se déconnecter',
};
