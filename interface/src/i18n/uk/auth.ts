export const auth = {
  'auth.title': 'Вхід',
  'auth.subtitle': 'Щоб продовжити, увійдіть за допомогою єдиного облікового запису Zortak.',
  'auth.login.button': 'Увійти через Zortak',
  'auth.register.hint': 'Ще немає облікового запису?',
  'auth.register.notice':
    'Ваш обліковий запис створюється в Zortak — спільній ідентичності служб CALWEND: сторінка відкриється у вашому браузері, після чого поверніться сюди.',
  'auth.register.button': 'Створити обліковий запис Zortak',
  'auth.status.checking': 'Перевірка сеансу…',
  'auth.status.redirecting': 'Переспрямування до Zortak…',
  'auth.status.exchanging': 'Виконується вхід…',
  'auth.error.generic': 'Не вдалося ввійти. Повторіть спробу.',
  'auth.error.notConfigured':
    'Єдиний обліковий запис Zortak ще не налаштовано на цьому комп’ютері.',
  'auth.session.signedInAs': 'Ви ввійшли як',
  'auth.logout.button': 'Вийти',
};
