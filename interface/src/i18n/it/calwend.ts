export const calwend = {
  'settings.calwend.expired':
    'Sessione CALWEND scaduta su questo dispositivo: la posta funziona, ma la sincronizzazione delle caselle tra dispositivi è in pausa.',
  'settings.calwend.reconnect': 'Riconnettiti',
  'settings.accounts.oauth.returnPage.title': 'Connessione completata',
  'settings.accounts.oauth.returnPage.message': 'Può chiudere questa scheda e tornare a VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Apri il mio account',
};
