export const update = {
  'update.dismiss': 'Ocultar',
  'update.unsupported.message':
    'Esta versão do VOLDRANE já não recebe correções de segurança. A atualização será instalada automaticamente; o seu correio continua acessível.',
  'update.exitRefused.banner':
    'Não foi possível instalar a atualização {version} ao fechar o VOLDRANE (tentativas: {count}). Consulte {where}.',
  'update.exitRefused.settings':
    'Em {date}, não foi possível instalar a atualização {version} ao fechar (tentativas falhadas seguidas: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'o serviço local pediu para aguardar',
  'update.exitRefused.cause.malformed': 'a resposta do serviço local era ilegível',
  'update.exitRefused.cause.unreachable': 'o serviço local não respondeu a tempo',
};
