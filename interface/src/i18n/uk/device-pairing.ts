export const devicePairing = {
  'app.devicePairing.popupTitle': 'Новий пристрій просить приєднатися до вашого облікового запису',
  'app.devicePairing.askedAt': 'запит о {time}',
  'app.devicePairing.compare': 'Перевірте, що інший пристрій показує саме цей код:',
  'app.devicePairing.waitCode': 'Очікування коду від іншого пристрою…',
  'app.devicePairing.question': 'Це ви, на тому пристрої?',
  'app.devicePairing.itsMe': 'Це я — порівняти код',
  'app.devicePairing.notMe': 'Це не я — відмовити',
  'app.devicePairing.later': 'Пізніше',
  'app.devicePairing.approve': 'Коди збігаються — дозволити',
  'app.devicePairing.refuse': 'Відмовити',
  'app.devicePairing.pending': 'Новий VOLDRANE просить доступу до ваших скриньок',
  'app.devicePairing.open': 'Відкрити запит',
};
