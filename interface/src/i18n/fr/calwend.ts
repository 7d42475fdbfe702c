export const calwend = {
  'settings.calwend.expired':
    'Session CALWEND expirée sur cet appareil : votre courrier fonctionne, mais la synchronisation des boîtes entre appareils est en pause.',
  'settings.calwend.reconnect': 'Se reconnecter',
  'settings.accounts.oauth.returnPage.title': 'Connexion terminée',
  'settings.accounts.oauth.returnPage.message':
    'Vous pouvez fermer cet onglet et revenir dans VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Ouvrir mon compte',
};
