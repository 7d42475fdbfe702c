export const update = {
  'update.dismiss': 'Nascondi',
  'update.unsupported.message':
    'Questa versione di VOLDRANE non riceve più correzioni di sicurezza. L’aggiornamento si installerà da sé; la posta resta accessibile.',
  'update.exitRefused.banner':
    'L’aggiornamento {version} non è riuscito a installarsi alla chiusura di VOLDRANE (tentativi: {count}). Veda {where}.',
  'update.exitRefused.settings':
    'Il {date}, l’aggiornamento {version} non è riuscito a installarsi alla chiusura (tentativi falliti consecutivi: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'il servizio locale ha chiesto di attendere',
  'update.exitRefused.cause.malformed': 'la risposta del servizio locale era illeggibile',
  'update.exitRefused.cause.unreachable': 'il servizio locale non ha risposto in tempo',
};
