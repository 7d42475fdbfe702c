export const update = {
  'update.dismiss': 'Ascunde',
  'update.unsupported.message':
    'Această versiune de VOLDRANE nu mai primește corecții de securitate. Actualizarea se va instala singură; corespondența rămâne accesibilă.',
  'update.exitRefused.banner':
    'Actualizarea {version} nu s-a putut instala la închiderea VOLDRANE (încercări: {count}). Vedeți {where}.',
  'update.exitRefused.settings':
    'La {date}, actualizarea {version} nu s-a putut instala la închidere (încercări eșuate la rând: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'serviciul local a cerut să se aștepte',
  'update.exitRefused.cause.malformed': 'răspunsul serviciului local era ilizibil',
  'update.exitRefused.cause.unreachable': 'serviciul local nu a răspuns la timp',
};
