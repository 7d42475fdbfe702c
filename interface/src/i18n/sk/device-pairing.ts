export const devicePairing = {
  'app.devicePairing.popupTitle': 'Nové zariadenie žiada o pripojenie k vášmu účtu',
  'app.devicePairing.askedAt': 'požiadané o {time}',
  'app.devicePairing.compare': 'Overte, či druhé zariadenie zobrazuje presne tento kód:',
  'app.devicePairing.waitCode': 'Čaká sa na kód z druhého zariadenia…',
  'app.devicePairing.question': 'Ste to vy, na tomto zariadení?',
  'app.devicePairing.itsMe': 'Som to ja — porovnať kód',
  'app.devicePairing.notMe': 'Nie som to ja — odmietnuť',
  'app.devicePairing.later': 'Neskôr',
  'app.devicePairing.approve': 'Kódy sa zhodujú — povoliť',
  'app.devicePairing.refuse': 'Odmietnuť',
  'app.devicePairing.pending': 'Nová inštalácia VOLDRANE žiada o prístup k vašim schránkam',
  'app.devicePairing.open': 'Otvoriť žiadosť',
};
