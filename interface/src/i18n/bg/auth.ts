// The sign-in screen's texts. The screen itself always speaks French (it
// shows before the settings are read); every language still catalogues them.

export const auth = {
  'auth.title': 'Вход',
  'auth.subtitle': 'Влезте с единния си акаунт в Zortak, за да продължите.',
  'auth.login.button': 'Вход със Zortak',
  'auth.register.hint': 'Все още нямате акаунт?',
  'auth.register.notice':
    'Акаунтът ви се създава в Zortak — общата идентичност на услугите CALWEND: страницата се отваря в браузъра ви, след което се връщате тук.',
  'auth.register.button': 'Създаване на акаунт в Zortak',
  'auth.status.checking': 'Проверка на сесията…',
  'auth.status.redirecting': 'Пренасочване към Zortak…',
  'auth.status.exchanging': 'Влизане…',
  'auth.error.generic': 'Входът е неуспешен. Опитайте отново.',
  'auth.error.notConfigured': 'Единният акаунт в Zortak все още не е настроен на този компютър.',
  'auth.session.signedInAs': 'Влезли сте като',
  'auth.logout.button': 'Изход',
};
