export const update = {
  'update.dismiss': 'Ascunde',
  'update.unsupported.message':
    'Această versiune de VOLDRANE nu mai primește corecții de securitate. Actualizarea se va instala singură; corespondența rămâne accesibilă.',
  'update.exitRefused.banner':
    'Actualizarea {version} așteaptă de {count} închideri ale VOLDRANE fără să se poată instala. Vedeți {where}.',
  'update.exitRefused.settings':
    'La {date}, actualizarea {version} nu s-a putut instala la închidere ({count} ori la rând): {cause}.',
  'update.exitRefused.cause.refused': 'serviciul local a cerut să se aștepte',
  'update.exitRefused.cause.malformed': 'răspunsul serviciului local era ilizibil',
  'update.exitRefused.cause.unreachable': 'serviciul local nu a răspuns la timp',
};
