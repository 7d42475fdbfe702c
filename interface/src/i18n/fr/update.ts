export const update = {
  'update.dismiss': 'Masquer',
  'update.unsupported.message':
    "Cette version de VOLDRANE ne reçoit plus de correctifs de sécurité. La mise à jour s'installera d'elle-même ; votre courrier reste accessible.",
  'update.exitRefused.banner':
    "La mise à jour {version} attend depuis {count} fermetures de VOLDRANE sans pouvoir s'installer. Voir {where}.",
  'update.exitRefused.settings':
    "Le {date}, la mise à jour {version} n'a pas pu s'installer à la fermeture ({count} fois de suite) : {cause}.",
  'update.exitRefused.cause.refused': "le service local a demandé d'attendre",
  'update.exitRefused.cause.malformed': 'la réponse du service local était illisible',
  'update.exitRefused.cause.unreachable': "le service local n'a pas répondu à temps",
};
