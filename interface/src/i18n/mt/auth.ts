export const auth = {
  'auth.title': 'Dħul',
  'auth.subtitle': 'Idħol bil-kont unifikat Zortak tiegħek biex tkompli.',
  'auth.login.button': 'Idħol b’Zortak',
  'auth.register.hint': 'Għad m’għandekx kont?',
  'auth.register.notice':
    'Il-kont tiegħek jinħoloq għand Zortak, l-identità komuni tas-servizzi CALWEND: il-paġna tinfetaħ fil-browser tiegħek, imbagħad terġa’ lura hawn.',
  'auth.register.button': 'Oħloq kont Zortak',
  'auth.status.checking': 'Qed tiġi vverifikata s-sessjoni…',
  'auth.status.redirecting': 'Qed issir ridirezzjoni lejn Zortak…',
  'auth.status.exchanging': 'Id-dħul għaddej…',
  'auth.error.generic': 'Id-dħul ma rnexxiex. Erġa’ pprova.',
  'auth.error.notConfigured':
    'Il-kont unifikat Zortak għadu mhux ikkonfigurat fuq dan il-kompjuter.',
  'auth.session.signedInAs': 'Dħalt bħala',
  'auth.logout.button': 'Oħroġ',
};
