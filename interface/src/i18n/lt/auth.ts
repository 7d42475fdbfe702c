export const auth = {
  'auth.title': 'Prisijungimas',
  'auth.subtitle': 'Norėdami tęsti, prisijunkite su savo vieningąja „Zortak“ paskyra.',
  'auth.login.button': 'Prisijungti per „Zortak“',
  'auth.register.hint': 'Dar neturite paskyros?',
  'auth.register.notice':
    'Jūsų paskyra sukuriama „Zortak“ – bendrojoje CALWEND paslaugų tapatybėje: puslapis atsidaro jūsų naršyklėje, tada grįžtate čia.',
  'auth.register.button': 'Sukurti „Zortak“ paskyrą',
  'auth.status.checking': 'Tikrinamas seansas…',
  'auth.status.redirecting': 'Nukreipiama į „Zortak“…',
  'auth.status.exchanging': 'Jungiamasi…',
  'auth.error.generic': 'Prisijungti nepavyko. Bandykite dar kartą.',
  'auth.error.notConfigured': 'Vieningoji „Zortak“ paskyra šiame kompiuteryje dar nenustatyta.',
  'auth.session.signedInAs': 'Prisijungta kaip',
  'auth.logout.button': 'Atsijungti',
};
