export const calwend = {
  'settings.calwend.expired':
    'CALWEND session expired on this device: your mail works, but mailbox synchronisation across devices is paused.',
  'settings.calwend.reconnect': 'Sign in again',
  'settings.accounts.oauth.returnPage.title': 'Sign-in complete',
  'settings.accounts.oauth.returnPage.message': 'You can close this tab and return to VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Open my account',
};
