export const calwend = {
  'settings.calwend.expired':
    'CALWEND-sessionen er udløbet på denne enhed: din post fungerer, men synkroniseringen af postkasser mellem enheder er sat på pause.',
  'settings.calwend.reconnect': 'Log på igen',
  'settings.accounts.oauth.returnPage.title': 'Logon fuldført',
  'settings.accounts.oauth.returnPage.message':
    'Du kan lukke denne fane og vende tilbage til VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Åbn min konto',
};
