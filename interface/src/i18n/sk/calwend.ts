export const calwend = {
  'settings.calwend.expired':
    'Relácia CALWEND na tomto zariadení vypršala: pošta funguje, ale synchronizácia schránok medzi zariadeniami je pozastavená.',
  'settings.calwend.reconnect': 'Znova sa prihlásiť',
  'settings.accounts.oauth.returnPage.title': 'Prihlásenie dokončené',
  'settings.accounts.oauth.returnPage.message':
    'Túto kartu môžete zavrieť a vrátiť sa do VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Otvoriť môj účet',
};
