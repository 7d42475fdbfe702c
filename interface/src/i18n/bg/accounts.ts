export const accounts = {
  'accounts.localAgent.unavailable':
    'Локалната пощенска услуга не се стартира: реалните ви кутии не са достъпни и нищо не се изпраща. Рестартирайте VOLDRANE; ако съобщението се появи отново, инсталацията трябва да бъде проверена.',
  'accounts.offline.notice':
    'Без връзка: {accounts}. Вече синхронизираната поща остава достъпна; съобщенията и действията ви ще бъдат изпратени веднага щом връзката се възстанови автоматично.',
  'accounts.mailto.noMailbox':
    'Връзка mailto: чака: първо добавете пощенска кутия, след това съобщението ще се отвори.',
  'accounts.keyStore.file':
    'Нито едно системно хранилище за ключове (услуга Secret Service) не отговаря на този компютър: ключът, който шифрова данните ви, се пази във файл, който само вие можете да четете. Инсталирайте gnome-keyring (или друга услуга Secret Service, например KeePassXC) и рестартирайте VOLDRANE: ключът ще бъде преместен там, а файлът – изтрит.',
  'accounts.keyStore.memory':
    'Нито едно системно хранилище за ключове (услуга Secret Service) не отговаря и ключът на запазените ви данни не може да бъде намерен: нищо от това, което правите сега, няма да бъде запазено при затваряне. Инсталирайте или стартирайте gnome-keyring (или друга услуга Secret Service), след което рестартирайте VOLDRANE.',
  'accounts.connectError': 'Не може да се осъществи връзка с {account}: {reason}',
  'accounts.setup.title': 'Добавете първата си кутия',
  'accounts.setup.message':
    'На този компютър все още няма настроена пощенска кутия. Добавете кутия MSSanté или друг пощенски акаунт от настройките.',
  'accounts.setup.open': 'Добавяне на кутия',
  'accounts.demo.name': 'Демонстрационен акаунт',
  'accounts.demo.notice':
    'Демонстрационен режим: локалната услуга е недостъпна. Показаните съобщения са примери, пазени в паметта; нищо не се записва и не се изпраща.',
};

export const pending = {
  'accounts.pending.title': 'Действия, чакащи сървъра ({count})',
  'accounts.pending.send': 'Изпращане на „{subject}“',
  'accounts.pending.move': 'Преместване на „{subject}“',
  'accounts.pending.delete': 'Изтриване на „{subject}“',
  'accounts.pending.flags': 'Маркиране на „{subject}“',
  'accounts.pending.receipt': 'Потвърждение за прочитане за „{subject}“',
  'accounts.pending.noSubject': '(без тема)',
  'accounts.pending.recipientsRefused': 'Получатели, отхвърлени от сървъра: {addresses}',
  'accounts.pending.serverUnreachable':
    'Сървърът за изпращане е недостъпен: съобщението ще тръгне само, щом сървърът отговори.',
  'accounts.pending.retry': 'Нов опит',
  'accounts.pending.discard': 'Отказване',
  'accounts.pending.discardWarning':
    'Това действие никога няма да бъде приложено на сървъра: съобщението или промяната ще бъдат загубени.',
  'accounts.pending.discardConfirm': 'Потвърждаване на отказа',
  'accounts.pending.keep': 'Запазване',
  'accounts.pending.lostSend':
    'Съобщение, чакащо изпращане, може да е изгубено: локалният кеш на този акаунт беше повреден и не можа да бъде прочетен. Проверете изпратените елементи и изпратете съобщението отново, ако е нужно.',
  'accounts.pending.lostSendRead': 'Разбрах',
};
