export const addons = {
  'addons.permission.mail.subscribe.label': 'Être notifié des nouveaux messages',
  'addons.permission.mail.read.label': 'Lire vos messages',
  'addons.permission.mail.send.label': 'Envoyer des messages',
  'addons.permission.mail.write.label': 'Modifier vos messages',
  'addons.permission.ui.panel.label': "Afficher un panneau dans l'application",
  'addons.permission.storage.private.label': 'Stocker des données privées',
  'addons.permission.net.fetch.label': 'Contacter les domaines déclarés',
  'addons.permission.account.provision.label': 'Confier vos identifiants de boîte à un agent local',
  'addons.permission.account.provision.read.label':
    'Lire vos identifiants de boîte, mot de passe compris',
  'addons.permission.ai.assist.label': 'Relayer une demande vers Hestramo',
  'addons.permission.copilot.provide.label': 'Fournir des suggestions de tri/rédaction',
  'addons.permission.assistant.tools.label': 'Fournir des outils à l’assistant',
  'addons.panel.awaitingPermissions':
    '{name} attend encore votre accord pour : {permissions}. Vous pouvez le donner dans Réglages › Modules.',
  'addons.panel.installFailed':
    "{name} n'a pas pu démarrer. Vous pouvez le désactiver ou le désinstaller dans Réglages › Modules.",
  'addons.panels.title': 'Modules',
  'addons.panels.empty':
    "Aucun module n'affiche de panneau pour l'instant. Les modules s'installent et s'autorisent dans Réglages › Modules.",
  'addons.panels.by': 'Module {name}',
  'app.addons.loading': 'Chargement de {name}…',
  'app.addons.appUnreachable':
    '{name} ne répond pas pour l’instant : voici le digest de ce poste. Nouvel essai dans quelques secondes.',
  'app.addons.portTaken':
    '{name} ne peut pas s’afficher : un autre programme occupe son port sur ce poste. Rien ne lui est montré ni transmis ; voici le digest de ce poste.',
  'app.addons.back': 'Retour à {name}',
  'app.addons.entries': 'Entrées des modules',
};
