export const addons = {
  'addons.permission.mail.subscribe.label': 'Отримувати сповіщення про нові повідомлення',
  'addons.permission.mail.read.label': 'Читати ваші повідомлення',
  'addons.permission.mail.send.label': 'Надсилати повідомлення',
  'addons.permission.mail.write.label': 'Змінювати ваші повідомлення',
  'addons.permission.ui.panel.label': 'Показувати панель у програмі',
  'addons.permission.storage.private.label': 'Зберігати приватні дані',
  'addons.permission.net.fetch.label': 'Зв’язуватися із заявленими доменами',
  'addons.permission.account.provision.label':
    'Передавати облікові дані вашої скриньки локальному агентові',
  'addons.permission.account.provision.read.label':
    'Читати облікові дані вашої скриньки, включно з паролем',
  'addons.permission.ai.assist.label': 'Передавати запит до Hestramo',
  'addons.permission.copilot.provide.label': 'Надавати пропозиції щодо сортування та написання',
  'addons.permission.assistant.tools.label': 'Надавати інструменти помічникові',
  'addons.panel.awaitingPermissions':
    '{name} досі очікує вашої згоди на: {permissions}. Ви можете надати її в Налаштування › Модулі.',
  'addons.panel.installFailed':
    'Не вдалося запустити {name}. Ви можете вимкнути або видалити його в Налаштування › Модулі.',
  'addons.panels.title': 'Модулі',
  'addons.panels.empty':
    'Жоден модуль поки що не показує панелі. Модулі встановлюються та отримують дозволи в Налаштування › Модулі.',
  'addons.panels.by': 'Модуль {name}',
  'app.addons.loading': 'Завантаження {name}…',
  'app.addons.appUnreachable':
    '{name} зараз не відповідає: ось дайджест цієї робочої станції. Нова спроба за кілька секунд.',
  'app.addons.portTaken':
    '{name} не може відобразитися: інша програма займає його порт на цьому комп’ютері. Їй нічого не показується й не надсилається; ось підсумок цього робочого місця.',
  'app.addons.back': 'Повернутися до {name}',
  'app.addons.entries': 'Записи модулів',
};
