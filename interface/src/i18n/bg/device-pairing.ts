export const devicePairing = {
  'app.devicePairing.popupTitle': 'Ново устройство иска да се присъедини към акаунта ви',
  'app.devicePairing.askedAt': 'заявено в {time}',
  'app.devicePairing.compare': 'Проверете дали другото устройство показва точно този код:',
  'app.devicePairing.waitCode': 'Изчакване на кода от другото устройство…',
  'app.devicePairing.question': 'Вие ли сте на онова устройство?',
  'app.devicePairing.itsMe': 'Аз съм — сравняване на кода',
  'app.devicePairing.notMe': 'Не съм аз — отказ',
  'app.devicePairing.later': 'По-късно',
  'app.devicePairing.approve': 'Кодовете съвпадат — разрешаване',
  'app.devicePairing.refuse': 'Отказ',
  'app.devicePairing.pending': 'Нова инсталация на VOLDRANE иска достъп до вашите кутии',
  'app.devicePairing.open': 'Отваряне на заявката',
};
