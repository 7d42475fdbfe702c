export const calwend = {
  'settings.calwend.expired':
    'Seja CALWEND je na tej napravi potekla: pošta deluje, sinhronizacija predalov med napravami pa je zaustavljena.',
  'settings.calwend.reconnect': 'Znova se prijavi',
  'settings.accounts.oauth.returnPage.title': 'Prijava je končana',
  'settings.accounts.oauth.returnPage.message': 'Ta zavihek lahko zaprete in se vrnete v VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Odpri moj račun',
};
