export const calwend = {
  'settings.calwend.expired':
    'Сеанс CALWEND на цьому пристрої завершився: пошта працює, але синхронізацію скриньок між пристроями призупинено.',
  'settings.calwend.reconnect': 'Увійти знову',
  'settings.accounts.oauth.returnPage.title': 'Вхід завершено',
  'settings.accounts.oauth.returnPage.message':
    'Ви можете закрити цю вкладку та повернутися до VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Відкрити мій обліковий запис',
};
