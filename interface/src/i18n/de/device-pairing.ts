export const devicePairing = {
  'app.devicePairing.popupTitle': 'Ein neues Gerät möchte Ihrem Konto beitreten',
  'app.devicePairing.askedAt': 'angefragt um {time}',
  'app.devicePairing.compare': 'Prüfen Sie, ob das andere Gerät genau diesen Code anzeigt:',
  'app.devicePairing.waitCode': 'Warten auf den Code des anderen Geräts …',
  'app.devicePairing.question': 'Sind Sie das, auf diesem Gerät?',
  'app.devicePairing.itsMe': 'Das bin ich — Code vergleichen',
  'app.devicePairing.notMe': 'Das bin ich nicht — ablehnen',
  'app.devicePairing.later': 'Später',
  'app.devicePairing.approve': 'Codes stimmen überein — zulassen',
  'app.devicePairing.refuse': 'Ablehnen',
  'app.devicePairing.pending': 'Ein neues VOLDRANE bittet um Zugriff auf Ihre Postfächer',
  'app.devicePairing.open': 'Anfrage öffnen',
};
