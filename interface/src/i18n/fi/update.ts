export const update = {
  'update.dismiss': 'Piilota',
  'update.unsupported.message':
    'Tämä VOLDRANE-versio ei enää saa tietoturvakorjauksia. Päivitys asentuu itsestään; postisi pysyy käytettävissä.',
  'update.exitRefused.banner':
    'Päivitystä {version} ei voitu asentaa VOLDRANEn sulkemisen yhteydessä (yrityksiä: {count}). Katso {where}.',
  'update.exitRefused.settings':
    '{date} päivitystä {version} ei voitu asentaa sulkemisen yhteydessä (epäonnistuneita yrityksiä peräkkäin: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'paikallinen palvelu pyysi odottamaan',
  'update.exitRefused.cause.malformed': 'paikallisen palvelun vastaus oli lukukelvoton',
  'update.exitRefused.cause.unreachable': 'paikallinen palvelu ei vastannut ajoissa',
};
