export const accounts = {
  'agent.error.internal': 'Le service local de messagerie a rencontré une erreur.',
  'agent.error.stopped': "Le service local de messagerie s'est arrêté.",
  'agent.error.unavailable': "Le service local de messagerie n'a pas démarré.",
  'agent.error.writeFailed': 'Le service local de messagerie ne reçoit plus les demandes.',
  'agent.error.timeout': "Le service local de messagerie n'a pas répondu à temps.",
  'agent.error.unknownMethod': 'Le service local de messagerie ne propose pas cette fonction.',
  'agent.error.requestTooLong': 'Demande trop volumineuse : les pièces jointes sont trop lourdes.',
  'agent.error.notProvisionable':
    'Ce compte ne peut pas être confié à PRAVELON : ses réglages sont incomplets.',
  'agent.error.folderNotFound':
    "Ce dossier n'existe plus sur le serveur : il y a été supprimé ou renommé.",
  'agent.error.localFolderNotFound':
    'Ce dossier ne figure plus dans la copie gardée sur ce poste. Réessayez après la prochaine synchronisation.',
  'agent.error.sourceUnavailableOffline':
    'La source de ce message n’est pas gardée sur ce poste et ne peut pas être rapatriée hors ligne.',
  'agent.error.bodyUnavailableOffline':
    'Le contenu de ce message n’est pas gardé sur ce poste et ne peut pas être rapatrié hors ligne : la pièce jointe ne peut pas être ouverte.',
  'agent.error.attachmentNotFound': 'Cette pièce jointe est introuvable dans le message.',
  'agent.error.connectionLost':
    'La connexion au serveur de messagerie a été perdue pendant l’opération et n’a pas pu être rétablie. Réessayez dans un instant.',
  'agent.error.serverSlow':
    'Le serveur de messagerie répond trop lentement : l’opération a été interrompue. Réessayez plus tard.',
  'agent.error.serverAnswerTooLarge':
    'Le serveur de messagerie a envoyé une réponse trop volumineuse pour être lue : l’opération a été interrompue.',
  'agent.error.accountOffline':
    'Le serveur de messagerie est injoignable : seul le courrier déjà gardé sur ce poste est disponible.',
  'agent.error.oauthProviderUnreachable':
    'Le fournisseur de connexion est injoignable. Vérifiez la connexion au réseau, puis réessayez.',
  'agent.error.oauthProviderUnavailable':
    'Le fournisseur de connexion est indisponible pour le moment. Réessayez plus tard.',
  'agent.error.oauthRecordInvalid':
    'La connexion enregistrée pour cette boîte n’est plus utilisable : reconnectez la boîte.',
  'agent.error.diskFull':
    'Disque plein : libérez de l’espace sur le disque (videz la corbeille, supprimez des fichiers volumineux), puis réessayez.',
  'agent.error.keyringLocked':
    "Non gardé : trousseau verrouillé. Déverrouillez le trousseau du système puis choisissez « Réessayer » dans le bandeau ; d'ici là, rien n'est enregistré.",
  'agent.error.storesShut':
    'Non gardé : vos données enregistrées restent fermées car le magasin des mots de passe est endommagé (voir le bandeau).',
  'agent.error.localPortTaken':
    'Un autre programme tient le port local du service de ce module : rien ne lui a été envoyé.',
  'accounts.localAgent.unavailable':
    "Le service local de messagerie n'a pas démarré : vos boîtes réelles ne sont pas accessibles et rien ne part. Redémarrez VOLDRANE ; si le message revient, l'installation doit être vérifiée.",
  'accounts.refused.notice':
    'Mot de passe refusé par le serveur : {accounts}. Saisissez le nouveau pour recevoir et envoyer à nouveau le courrier.',
  'accounts.refused.action': 'Saisir le nouveau mot de passe',
  'accounts.offline.nextTry': 'Nouvel essai automatique à {time}.',
  'accounts.offline.notice':
    'Hors ligne : {accounts}. Le courrier déjà synchronisé reste consultable ; vos envois et actions partiront dès la reconnexion automatique.',
  'accounts.mailto.noMailbox':
    "Un lien « mailto: » attend : ajoutez d'abord une boîte aux lettres, le message s'ouvrira ensuite.",
  'accounts.mailto.editorBusy':
    "Un lien « mailto: » attend : son message s'ouvrira dès que celui en cours sera envoyé ou fermé.",
  'accounts.keyStore.file':
    'Aucun trousseau du système (service Secret Service) ne répond sur ce poste : la clé qui chiffre vos données est gardée dans un fichier que vous seul pouvez lire. Installez gnome-keyring (ou un autre service Secret Service, comme KeePassXC) puis redémarrez VOLDRANE : la clé y sera rangée et le fichier supprimé.',
  'accounts.keyStore.memory':
    'Aucun trousseau du système (service Secret Service) ne répond et la clé de vos données enregistrées est introuvable : rien de ce que vous faites maintenant ne sera gardé à la fermeture. Installez ou démarrez gnome-keyring (ou un autre service Secret Service), puis redémarrez VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Le trousseau du système est verrouillé : la clé qui chiffre vos données reste gardée dans un fichier que vous seul pouvez lire. Déverrouillez le trousseau puis réessayez : la clé y sera rangée et le fichier supprimé.',
  'accounts.keyStore.fileNoKeyring':
    "Aucun trousseau n'a encore été créé sur ce poste, ou la fenêtre qui le crée a été annulée : la clé qui chiffre vos données est gardée dans un fichier que vous seul pouvez lire. Créez le trousseau (ou déverrouillez-le) quand le système le demande, puis réessayez : la clé y sera rangée et le fichier supprimé.",
  'accounts.keyStore.fileRefused':
    'Le trousseau du système a répondu mais a refusé de garder la clé qui chiffre vos données : elle reste dans un fichier que vous seul pouvez lire. Vérifiez que le trousseau accepte de nouveaux éléments (il peut être en lecture seule ou plein), puis réessayez : la clé y sera rangée et le fichier supprimé.',
  'accounts.keyStore.locked':
    'Le trousseau du système est verrouillé ou ne rend pas la clé de vos données enregistrées : elles restent intactes mais fermées, et rien de ce que vous faites maintenant ne sera gardé. Déverrouillez le trousseau puis réessayez.',
  'accounts.keyStore.noKeyring':
    "Aucun trousseau n'est ouvert sur ce poste, ou la fenêtre qui le crée a été annulée : la clé de vos données enregistrées est introuvable. Elles restent intactes mais fermées, et rien de ce que vous faites maintenant ne sera gardé. Créez ou déverrouillez le trousseau qui garde cette clé, puis réessayez.",
  'accounts.keyStore.retry': 'Réessayer',
  'accounts.storesSetAside':
    'Des données enregistrées étaient illisibles : VOLDRANE a démarré sans elles, à vide. Copies endommagées gardées : {stores}.',
  'accounts.cacheSetAside':
    'La copie hors ligne de la boîte {account} était illisible : elle a été mise de côté et son courrier est relu depuis le serveur. Copie endommagée gardée : {aside}.',
  'accounts.storesShut':
    'Le magasin des mots de passe est endommagé : {file}. Il est laissé tel quel et VOLDRANE a démarré sans vos données enregistrées : rien de ce que vous faites maintenant ne sera gardé. Gardez ce fichier et faites appel à votre support.',
  'accounts.connectError': 'Connexion impossible à {account} : {reason}',
  'accounts.setup.title': 'Ajoutez votre première boîte',
  'accounts.setup.message':
    "Aucune boîte aux lettres n'est encore configurée sur ce poste. Ajoutez une boîte MSSanté ou un autre compte de messagerie depuis les réglages.",
  'accounts.setup.open': 'Ajouter une boîte',
  'accounts.demo.name': 'Compte de démonstration',
  'accounts.demo.notice':
    "Mode démonstration : le service local n'est pas joint. Les messages affichés sont des exemples gardés en mémoire ; rien n'est enregistré ni envoyé.",
};

export const pending = {
  'accounts.pending.title': 'Actions en attente sur le serveur ({count})',
  'accounts.pending.send': 'Envoi de « {subject} »',
  'accounts.pending.move': 'Déplacement de « {subject} »',
  'accounts.pending.delete': 'Suppression de « {subject} »',
  'accounts.pending.flags': 'Marquage de « {subject} »',
  'accounts.pending.receipt': 'Accusé de lecture pour « {subject} »',
  'accounts.pending.noSubject': '(sans objet)',
  'accounts.pending.recipientsRefused': 'Destinataires refusés par le serveur : {addresses}',
  'accounts.pending.serverUnreachable':
    "Serveur d'envoi injoignable : le message partira tout seul dès que le serveur répondra.",
  'accounts.pending.retry': 'Réessayer',
  'accounts.pending.discard': 'Abandonner',
  'accounts.pending.discardWarning':
    'Cette action ne sera jamais appliquée au serveur : le message ou le changement sera perdu.',
  'accounts.pending.discardConfirm': "Confirmer l'abandon",
  'accounts.pending.keep': 'Garder',
  'accounts.pending.lostSend':
    "Un message en attente d'envoi a peut-être été perdu : le cache local de ce compte était endommagé et n'a pas pu être relu. Vérifiez les éléments envoyés et renvoyez le message si besoin.",
  'accounts.pending.lostSendRead': "J'ai compris",
};
