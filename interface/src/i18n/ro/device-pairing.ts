export const devicePairing = {
  'app.devicePairing.popupTitle': 'Un dispozitiv nou solicită să se alăture contului dumneavoastră',
  'app.devicePairing.askedAt': 'solicitat la {time}',
  'app.devicePairing.compare': 'Verificați dacă celălalt dispozitiv afișează exact acest cod:',
  'app.devicePairing.waitCode': 'Se așteaptă codul celuilalt dispozitiv…',
  'app.devicePairing.question': 'Sunteți dumneavoastră, pe acest dispozitiv?',
  'app.devicePairing.itsMe': 'Sunt eu — compară codul',
  'app.devicePairing.notMe': 'Nu sunt eu — refuză',
  'app.devicePairing.later': 'Mai târziu',
  'app.devicePairing.approve': 'Coduri identice — autorizează',
  'app.devicePairing.refuse': 'Refuză',
  'app.devicePairing.pending': 'Un nou VOLDRANE solicită acces la căsuțele dumneavoastră',
  'app.devicePairing.open': 'Deschide solicitarea',
};
