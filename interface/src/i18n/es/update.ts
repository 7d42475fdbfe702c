export const update = {
  'update.dismiss': 'Ocultar',
  'update.unsupported.message':
    'Esta versión de VOLDRANE ya no recibe correcciones de seguridad. La actualización se instalará sola; su correo sigue accesible.',
  'update.exitRefused.banner':
    'La actualización {version} no se pudo instalar al cerrar VOLDRANE (intentos: {count}). Vea {where}.',
  'update.exitRefused.settings':
    'El {date}, la actualización {version} no se pudo instalar al cerrar (intentos fallidos seguidos: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'el servicio local pidió esperar',
  'update.exitRefused.cause.malformed': 'la respuesta del servicio local era ilegible',
  'update.exitRefused.cause.unreachable': 'el servicio local no respondió a tiempo',
};
