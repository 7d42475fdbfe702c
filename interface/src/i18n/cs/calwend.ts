export const calwend = {
  'settings.calwend.expired':
    'Relace CALWEND na tomto zařízení vypršela: pošta funguje, ale synchronizace schránek mezi zařízeními je pozastavena.',
  'settings.calwend.reconnect': 'Znovu se přihlásit',
  'settings.accounts.oauth.returnPage.title': 'Přihlášení dokončeno',
  'settings.accounts.oauth.returnPage.message': 'Tuto kartu můžete zavřít a vrátit se do VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Otevřít můj účet',
};
