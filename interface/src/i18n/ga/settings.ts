export const settings = {
  'settings.title': 'Socruithe',
  'settings.updates.title': 'Nuashonruithe',
  'settings.updates.betaDiagnostics': 'Diagnóisic an chainéil béite',
  'settings.notifications.pause.until': 'Fógraí ar sos go dtí {when}.',
  'settings.notifications.pause.oneHour': 'Cuir ar sos ar feadh uair an chloig',
  'settings.notifications.pause.twoHours': 'Cuir ar sos ar feadh dhá uair an chloig',
  'settings.notifications.pause.tomorrow': 'Cuir ar sos go dtí amárach',
  'settings.notifications.resume': 'Atosaigh anois',
  'settings.inventory.awaitingInbox':
    'Tháinig an bosca poist seo ó ghléas eile gan a phasfhocal: cuir isteach é uair amháin ar an ríomhaire seo chun é a oscailt.',
  'settings.inventory.awaitingOpen': 'Cuir isteach an pasfhocal',
  'settings.appLock.title': 'Tá VOLDRANE faoi ghlas',
  'settings.appLock.code': 'Cód glasála',
  'settings.appLock.unlock': 'Díghlasáil',
  'settings.appLock.wrong': 'Cód mícheart. Triail eile i gceann {seconds} s.',
  'settings.appLock.wait': 'Fan {seconds} s.',
};
