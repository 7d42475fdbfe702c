export const settings = {
  'settings.title': 'Asetukset',
  'settings.updates.title': 'Päivitykset',
  'settings.updates.betaDiagnostics': 'Beetakanavan vianmääritys',
  'settings.notifications.pause.until': 'Ilmoitukset keskeytetty {when} asti.',
  'settings.notifications.pause.oneHour': 'Keskeytä 1 tunniksi',
  'settings.notifications.pause.twoHours': 'Keskeytä 2 tunniksi',
  'settings.notifications.pause.tomorrow': 'Keskeytä huomiseen asti',
  'settings.notifications.resume': 'Jatka nyt',
  'settings.inventory.awaitingInbox':
    'Tämä postilaatikko tuli toiselta laitteelta ilman salasanaansa: anna se kerran tällä työasemalla avataksesi postilaatikon.',
  'settings.inventory.awaitingOpen': 'Anna salasana',
  'settings.appLock.title': 'VOLDRANE on lukittu',
  'settings.appLock.code': 'Lukituskoodi',
  'settings.appLock.unlock': 'Avaa lukitus',
  'settings.appLock.wrong': 'Väärä koodi. Uusi yritys {seconds} s kuluttua.',
  'settings.appLock.wait': 'Odota {seconds} s.',
};
