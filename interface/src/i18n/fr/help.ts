export const help = {
  'help.title': 'Aide',
  'help.close': "Fermer l'aide",
  'help.ask.label': "Votre question sur l'application",
  'help.ask.submit': 'Demander',
  'help.ask.unknown':
    'Je ne sais pas : rien dans la documentation de Voldrane ne répond à cette question. Voici à qui demander.',
  'help.ask.contact': 'Le support de votre établissement, ou le guide complet (README.md).',
  'help.fallback.pending': "Rien dans l'aide écrite : Hestramo cherche dans la documentation…",
  'help.fallback.unavailable':
    "Hestramo est injoignable : seule l'aide écrite du produit a été consultée.",
  'help.fallback.disabled':
    "Hestramo n'est pas activé : seule l'aide écrite du produit a été consultée.",
  'help.source': 'Source : {source}',
  'help.topics': 'Questions fréquentes',
  'help.plan': 'Je peux le faire pour vous :',
  'help.mail.q1': 'Comment reconnaître un message frauduleux ?',
  'help.mail.a1':
    "Vérifiez l'adresse réelle de l'expéditeur, méfiez-vous des liens et des pièces jointes inattendues, et utilisez le bouton de signalement du volet de lecture en cas de doute.",
  'help.mail.q2': 'Comment rechercher des messages et créer des règles de tri ?',
  'help.mail.a2':
    'Tapez vos mots dans le champ de recherche de la liste ; les règles se créent dans Réglages > Règles et rangent les messages reçus dans le dossier choisi.',
  'help.mail.q3': 'Comment chiffrer un message de bout en bout ?',
  'help.mail.a3':
    'Ce poste ne signe ni ne chiffre les messages. Quand « Exiger le chiffrement à l’envoi » est coché dans Réglages › Sécurité, l’envoi est refusé et la fenêtre de rédaction dit pourquoi.',
  'help.mail.q4': 'Comment créer, renommer ou supprimer un dossier ?',
  'help.mail.a4':
    'Sous la liste des dossiers, « Nouveau dossier » en crée un ; « Plus d’actions » permet de renommer ou supprimer le dossier sélectionné, après confirmation.',
  'help.contacts.q1': 'Comment ajouter un contact au carnet d’adresses ?',
  'help.contacts.a1':
    'Dans le panneau Contacts, « Nouveau contact » ouvre la fiche ; depuis un message, l’action « Ajouter aux contacts » reprend le nom et l’adresse de l’expéditeur.',
  'help.agenda.q1': 'Comment créer un rendez-vous dans l’agenda ?',
  'help.agenda.a1':
    'Dans le panneau Agenda, cliquez sur un créneau ou sur « Nouvel événement » ; un rendez-vous peut aussi être créé depuis un message ouvert.',
  'help.tasks.q1': 'Comment suivre mes tâches et leurs échéances ?',
  'help.tasks.a1':
    'Le panneau Tâches liste vos tâches ; chacune peut avoir une échéance, une priorité et un rappel. Les tâches en retard sont comptées sur l’icône.',
  'help.notes.q1': 'Où prendre des notes ?',
  'help.notes.a1':
    'Le panneau Notes garde vos notes, classées par liste, et les synchronise avec vos appareils.',
  'help.feeds.q1': 'Comment suivre un flux de veille ?',
  'help.feeds.a1':
    'Dans le panneau Veille, collez l’adresse https du flux et choisissez « Suivre » ; les articles non lus sont comptés sur l’icône.',
  'help.settings.q1': 'Où régler l’application ?',
  'help.settings.a1':
    'L’engrenage en bas du rail ouvre les Réglages : apparence, sécurité, notifications, comptes, raccourcis clavier et assistant.',
  'help.settings.q2': 'Comment fonctionne le stockage hors ligne ?',
  'help.settings.a2':
    'Les messages sont gardés chiffrés sur le poste ; la durée de conservation hors ligne se règle dans Réglages > Stockage.',
  'help.settings.q3': 'Comment ajouter une boîte IMAP ?',
  'help.settings.a3':
    'Réglages > Comptes > Ajouter : saisissez l’adresse, l’identifiant et le mot de passe ; les serveurs IMAP et SMTP sont trouvés quand c’est possible.',
  'help.settings.q4': 'Comment transférer mon compte sur un autre appareil ?',
  'help.settings.a4':
    'Depuis le compte du fabricant, reliez le nouvel appareil avec le code affiché ou le QR code, puis confirmez la connexion dans le navigateur.',
  'help.lomerand.q1': 'Comment migrer une ancienne messagerie ?',
  'help.lomerand.a1':
    'La section Migration des réglages copie messages, agendas et contacts d’une ancienne boîte, avec un journal de chaque passe.',
  'help.addons.q1': 'Comment installer une extension ?',
  'help.addons.a1':
    'Le panneau Extensions présente le catalogue ; chaque extension signée indique les permissions demandées avant son activation.',
  'help.addons.q2': 'Comment retirer les permissions d’une extension ?',
  'help.addons.a2':
    'Dans le détail de l’extension, retirez une permission ou désactivez-la ; « Tout révoquer » les retire toutes.',
  'help.validation.q1':
    'Comment valider les comptes rendus reçus par messagerie sécurisée de santé ?',
  'help.validation.a1':
    'Les comptes rendus en attente apparaissent dans le panneau Validation, avec la raison de leur attente ; validez ou rejetez chacun.',
};
