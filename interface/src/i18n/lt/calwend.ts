export const calwend = {
  'settings.calwend.expired':
    'Šiame įrenginyje CALWEND seansas baigėsi: paštas veikia, bet dėžučių sinchronizavimas tarp įrenginių pristabdytas.',
  'settings.calwend.reconnect': 'Prisijungti iš naujo',
  'settings.accounts.oauth.returnPage.title': 'Prisijungimas baigtas',
  'settings.accounts.oauth.returnPage.message': 'Galite uždaryti šią kortelę ir grįžti į VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Atverti mano paskyrą',
};
