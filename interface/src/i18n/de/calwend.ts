export const calwend = {
  'settings.calwend.expired':
    'CALWEND-Sitzung auf diesem Gerät abgelaufen: Ihre E-Mails funktionieren, aber die Synchronisierung der Postfächer zwischen Geräten ist pausiert.',
  'settings.calwend.reconnect': 'Erneut anmelden',
  'settings.accounts.oauth.returnPage.title': 'Anmeldung abgeschlossen',
  'settings.accounts.oauth.returnPage.message':
    'Sie können diesen Tab schließen und zu VOLDRANE zurückkehren.',
  'settings.accounts.oauth.returnPage.dashboard': 'Mein Konto öffnen',
};
