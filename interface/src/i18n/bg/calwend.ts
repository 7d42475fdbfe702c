export const calwend = {
  'settings.calwend.expired':
    'Сесията в CALWEND на това устройство е изтекла: пощата ви работи, но синхронизирането на кутиите между устройствата е на пауза.',
  'settings.calwend.reconnect': 'Повторно влизане',
  'settings.accounts.oauth.returnPage.title': 'Влизането е завършено',
  'settings.accounts.oauth.returnPage.message':
    'Можете да затворите този раздел и да се върнете във VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Отваряне на моя акаунт',
};
