export const update = {
  'update.dismiss': 'Folaigh',
  'update.unsupported.message':
    'Ní fhaigheann an leagan seo de VOLDRANE ceartúcháin slándála a thuilleadh. Suiteálfar an nuashonrú ann féin; beidh rochtain agat ar do phost i gcónaí.',
  'update.exitRefused.banner':
    'Níorbh fhéidir nuashonrú {version} a shuiteáil nuair a dúnadh VOLDRANE (iarrachtaí: {count}). Féach {where}.',
  'update.exitRefused.settings':
    'Ar {date}, níorbh fhéidir nuashonrú {version} a shuiteáil ag an dúnadh (iarrachtaí teipthe as a chéile: {count}): {cause}.',
  'update.exitRefused.cause.refused': 'd’iarr an tseirbhís áitiúil fanacht',
  'update.exitRefused.cause.malformed': 'ní fhéadfaí freagra na seirbhíse áitiúla a léamh',
  'update.exitRefused.cause.unreachable': 'níor fhreagair an tseirbhís áitiúil in am',
};
