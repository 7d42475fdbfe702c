export const accounts = {
  'accounts.localAgent.unavailable':
    "Le service local de messagerie n'a pas démarré : vos boîtes réelles ne sont pas accessibles et rien ne part. Redémarrez VOLDRANE ; si le message revient, l'installation doit être vérifiée.",
  'accounts.offline.notice':
    'Hors ligne : {accounts}. Le courrier déjà synchronisé reste consultable ; vos envois et actions partiront dès la reconnexion automatique.',
  'accounts.connectError': 'Connexion impossible à {account} : {reason}',
  'accounts.setup.title': 'Ajoutez votre première boîte',
  'accounts.setup.message':
    "Aucune boîte aux lettres n'est encore configurée sur ce poste. Ajoutez une boîte MSSanté ou un autre compte de messagerie depuis les réglages.",
  'accounts.setup.open': 'Ajouter une boîte',
  'accounts.demo.name': 'Compte de démonstration',
  'accounts.demo.notice':
    "Mode démonstration : le service local n'est pas joint. Les messages affichés sont des exemples gardés en mémoire ; rien n'est enregistré ni envoyé.",
};
