export const addons = {
  'addons.permission.mail.subscribe.label': 'Известяване за нови съобщения',
  'addons.permission.mail.read.label': 'Четене на вашите съобщения',
  'addons.permission.mail.send.label': 'Изпращане на съобщения',
  'addons.permission.mail.write.label': 'Промяна на вашите съобщения',
  'addons.permission.ui.panel.label': 'Показване на панел в приложението',
  'addons.permission.storage.private.label': 'Съхраняване на лични данни',
  'addons.permission.net.fetch.label': 'Връзка с декларираните домейни',
  'addons.permission.account.provision.label':
    'Поверяване на данните за вход на кутията на локален агент',
  'addons.permission.account.provision.read.label':
    'Четене на данните за вход на кутията, включително паролата',
  'addons.permission.ai.assist.label': 'Препращане на заявка към Hestramo',
  'addons.permission.copilot.provide.label': 'Предоставяне на предложения за сортиране и писане',
  'addons.permission.assistant.tools.label': 'Предоставяне на инструменти на асистента',
  'addons.panel.awaitingPermissions':
    '{name} все още чака съгласието ви за: {permissions}. Можете да го дадете в Настройки › Модули.',
  'addons.panel.installFailed':
    '{name} не можа да се стартира. Можете да го изключите или деинсталирате в Настройки › Модули.',
  'addons.panels.title': 'Модули',
  'addons.panels.empty':
    'Все още нито един модул не показва панел. Модулите се инсталират и разрешават в Настройки › Модули.',
  'addons.panels.by': 'Модул {name}',
  'app.addons.loading': 'Зареждане на {name}…',
  'app.addons.appUnreachable':
    '{name} не отговаря в момента: ето обобщението от тази работна станция. Нов опит след няколко секунди.',
  'app.addons.portTaken':
    '{name} не може да се покаже: друга програма заема порта му на този компютър. Нищо не ѝ се показва и не ѝ се изпраща; ето обобщението на това работно място.',
  'app.addons.back': 'Назад към {name}',
  'app.addons.entries': 'Записи на модулите',
};
