export const auth = {
  'auth.title': 'Prihlásenie',
  'auth.subtitle': 'Ak chcete pokračovať, prihláste sa jednotným účtom Zortak.',
  'auth.login.button': 'Prihlásiť sa cez Zortak',
  'auth.register.hint': 'Ešte nemáte účet?',
  'auth.register.notice':
    'Váš účet sa vytvorí v službe Zortak, spoločnej identite služieb CALWEND: stránka sa otvorí vo vašom prehliadači a potom sa vrátite sem.',
  'auth.register.button': 'Vytvoriť účet Zortak',
  'auth.status.checking': 'Overuje sa relácia…',
  'auth.status.redirecting': 'Presmerovanie na Zortak…',
  'auth.status.exchanging': 'Prebieha prihlasovanie…',
  'auth.error.generic': 'Prihlásenie zlyhalo. Skúste to znova.',
  'auth.error.notConfigured': 'Jednotný účet Zortak ešte nie je na tomto počítači nastavený.',
  'auth.session.signedInAs': 'Prihlásený ako',
  'auth.logout.button': 'Odhlásiť sa',
};
