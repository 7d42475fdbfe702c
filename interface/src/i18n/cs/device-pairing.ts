export const devicePairing = {
  'app.devicePairing.popupTitle': 'Nové zařízení žádá o připojení k vašemu účtu',
  'app.devicePairing.askedAt': 'požádáno v {time}',
  'app.devicePairing.compare': 'Ověřte, že druhé zařízení zobrazuje přesně tento kód:',
  'app.devicePairing.waitCode': 'Čekání na kód z druhého zařízení…',
  'app.devicePairing.question': 'Jste to vy, na tomto zařízení?',
  'app.devicePairing.itsMe': 'Jsem to já — porovnat kód',
  'app.devicePairing.notMe': 'Nejsem to já — odmítnout',
  'app.devicePairing.later': 'Později',
  'app.devicePairing.approve': 'Kódy se shodují — povolit',
  'app.devicePairing.refuse': 'Odmítnout',
  'app.devicePairing.pending': 'Nová instalace VOLDRANE žádá o přístup k vašim schránkám',
  'app.devicePairing.open': 'Otevřít žádost',
};
