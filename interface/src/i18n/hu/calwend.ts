export const calwend = {
  'settings.calwend.expired':
    'A CALWEND-munkamenet lejárt ezen az eszközön: a levelezés működik, de a postafiókok eszközök közötti szinkronizálása szünetel.',
  'settings.calwend.reconnect': 'Újbóli bejelentkezés',
  'settings.accounts.oauth.returnPage.title': 'Bejelentkezés befejezve',
  'settings.accounts.oauth.returnPage.message':
    'Bezárhatja ezt a lapot, és visszatérhet a VOLDRANE-hez.',
  'settings.accounts.oauth.returnPage.dashboard': 'Saját fiók megnyitása',
};
