export const calwend = {
  'settings.calwend.expired':
    'Sesija CALWEND istekla je na ovom uređaju: pošta radi, ali sinkronizacija sandučića među uređajima je pauzirana.',
  'settings.calwend.reconnect': 'Ponovno se prijavi',
  'settings.accounts.oauth.returnPage.title': 'Prijava je dovršena',
  'settings.accounts.oauth.returnPage.message':
    'Možete zatvoriti ovu karticu i vratiti se u VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Otvori moj račun',
};
