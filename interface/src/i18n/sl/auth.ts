export const auth = {
  'auth.title': 'Prijava',
  'auth.subtitle': 'Za nadaljevanje se prijavite s svojim enotnim računom Zortak.',
  'auth.login.button': 'Prijava z računom Zortak',
  'auth.register.hint': 'Še nimate računa?',
  'auth.register.notice':
    'Vaš račun se ustvari pri Zortak, skupni identiteti storitev CALWEND: stran se odpre v vašem brskalniku, nato se vrnete sem.',
  'auth.register.button': 'Ustvari račun Zortak',
  'auth.status.checking': 'Preverjanje seje …',
  'auth.status.redirecting': 'Preusmerjanje na Zortak …',
  'auth.status.exchanging': 'Prijavljanje …',
  'auth.error.generic': 'Prijava ni uspela. Poskusite znova.',
  'auth.error.notConfigured': 'Enotni račun Zortak na tem računalniku še ni nastavljen.',
  'auth.session.signedInAs': 'Prijavljeni kot',
  'auth.logout.button': 'Odjava',
};
