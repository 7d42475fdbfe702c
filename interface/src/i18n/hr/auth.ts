export const auth = {
  'auth.title': 'Prijava',
  'auth.subtitle': 'Za nastavak se prijavite svojim jedinstvenim računom Zortak.',
  'auth.login.button': 'Prijavi se računom Zortak',
  'auth.register.hint': 'Još nemate račun?',
  'auth.register.notice':
    'Vaš se račun izrađuje kod usluge Zortak, zajedničkog identiteta usluga CALWEND: stranica se otvara u vašem pregledniku, a zatim se vraćate ovamo.',
  'auth.register.button': 'Izradi račun Zortak',
  'auth.status.checking': 'Provjera sesije…',
  'auth.status.redirecting': 'Preusmjeravanje na Zortak…',
  'auth.status.exchanging': 'Prijava u tijeku…',
  'auth.error.generic': 'Prijava nije uspjela. Pokušajte ponovno.',
  'auth.error.notConfigured': 'Jedinstveni račun Zortak još nije postavljen na ovom računalu.',
  'auth.session.signedInAs': 'Prijavljeni ste kao',
  'auth.logout.button': 'Odjavi se',
};
