export const devicePairing = {
  'app.devicePairing.popupTitle': 'Uusi laite pyytää liittymistä tiliisi',
  'app.devicePairing.askedAt': 'pyydetty klo {time}',
  'app.devicePairing.compare': 'Tarkista, että toinen laite näyttää täsmälleen tämän koodin:',
  'app.devicePairing.waitCode': 'Odotetaan toisen laitteen koodia…',
  'app.devicePairing.question': 'Oletko se sinä, tuolla laitteella?',
  'app.devicePairing.itsMe': 'Se olen minä — vertaa koodia',
  'app.devicePairing.notMe': 'En ole minä — hylkää',
  'app.devicePairing.later': 'Myöhemmin',
  'app.devicePairing.approve': 'Koodit täsmäävät — salli',
  'app.devicePairing.refuse': 'Hylkää',
  'app.devicePairing.pending': 'Uusi VOLDRANE pyytää pääsyä postilaatikoihisi',
  'app.devicePairing.open': 'Avaa pyyntö',
};
