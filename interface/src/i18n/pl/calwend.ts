export const calwend = {
  'settings.calwend.expired':
    'Sesja CALWEND wygasła na tym urządzeniu: poczta działa, ale synchronizacja skrzynek między urządzeniami jest wstrzymana.',
  'settings.calwend.reconnect': 'Zaloguj się ponownie',
  'settings.accounts.oauth.returnPage.title': 'Logowanie zakończone',
  'settings.accounts.oauth.returnPage.message': 'Można zamknąć tę kartę i wrócić do VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Otwórz moje konto',
};
