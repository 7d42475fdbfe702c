export const update = {
  'update.dismiss': 'Piilota',
  'update.unsupported.message':
    'Tämä VOLDRANE-versio ei enää saa tietoturvakorjauksia. Päivitys asentuu itsestään; postisi pysyy käytettävissä.',
  'update.exitRefused.banner':
    'Päivitys {version} on odottanut {count} VOLDRANEn sulkemiskertaa voimatta asentua. Katso {where}.',
  'update.exitRefused.settings':
    '{date} päivitystä {version} ei voitu asentaa sulkemisen yhteydessä ({count} kertaa peräkkäin): {cause}.',
  'update.exitRefused.cause.refused': 'paikallinen palvelu pyysi odottamaan',
  'update.exitRefused.cause.malformed': 'paikallisen palvelun vastaus oli lukukelvoton',
  'update.exitRefused.cause.unreachable': 'paikallinen palvelu ei vastannut ajoissa',
};
