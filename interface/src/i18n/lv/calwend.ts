export const calwend = {
  'settings.calwend.expired':
    'CALWEND sesija šajā ierīcē beigusies: pasts darbojas, bet pastkastu sinhronizācija starp ierīcēm ir apturēta.',
  'settings.calwend.reconnect': 'Pieteikties vēlreiz',
  'settings.accounts.oauth.returnPage.title': 'Pieteikšanās pabeigta',
  'settings.accounts.oauth.returnPage.message': 'Varat aizvērt šo cilni un atgriezties VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Atvērt manu kontu',
};
