export const calwend = {
  'settings.calwend.expired':
    'CALWEND-sessionen har gått ut på den här enheten: din e-post fungerar, men synkroniseringen av postlådor mellan enheter är pausad.',
  'settings.calwend.reconnect': 'Logga in igen',
  'settings.accounts.oauth.returnPage.title': 'Inloggningen är klar',
  'settings.accounts.oauth.returnPage.message':
    'Du kan stänga den här fliken och gå tillbaka till VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Öppna mitt konto',
};
