export const calwend = {
  'settings.calwend.expired':
    'Sesiunea CALWEND a expirat pe acest dispozitiv: corespondența funcționează, dar sincronizarea căsuțelor între dispozitive este întreruptă.',
  'settings.calwend.reconnect': 'Reconectare',
  'settings.accounts.oauth.returnPage.title': 'Conectare finalizată',
  'settings.accounts.oauth.returnPage.message':
    'Puteți închide această filă și reveni în VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Deschide contul meu',
};
