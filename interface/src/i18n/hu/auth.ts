export const auth = {
  'auth.title': 'Bejelentkezés',
  'auth.subtitle': 'A folytatáshoz jelentkezzen be egységes Zortak-fiókjával.',
  'auth.login.button': 'Bejelentkezés Zortak-fiókkal',
  'auth.register.hint': 'Még nincs fiókja?',
  'auth.register.notice':
    'Fiókja a Zortaknál jön létre, amely a CALWEND szolgáltatások közös identitása: az oldal a böngészőjében nyílik meg, majd ide tér vissza.',
  'auth.register.button': 'Zortak-fiók létrehozása',
  'auth.status.checking': 'Munkamenet ellenőrzése…',
  'auth.status.redirecting': 'Átirányítás a Zortakhoz…',
  'auth.status.exchanging': 'Bejelentkezés folyamatban…',
  'auth.error.generic': 'A bejelentkezés nem sikerült. Próbálja újra.',
  'auth.error.notConfigured': 'Az egységes Zortak-fiók még nincs beállítva ezen a számítógépen.',
  'auth.session.signedInAs': 'Bejelentkezve mint',
  'auth.logout.button': 'Kijelentkezés',
};
