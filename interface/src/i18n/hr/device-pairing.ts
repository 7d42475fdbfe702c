export const devicePairing = {
  'app.devicePairing.popupTitle': 'Novi uređaj traži pridruživanje vašem računu',
  'app.devicePairing.askedAt': 'zatraženo u {time}',
  'app.devicePairing.compare': 'Provjerite prikazuje li drugi uređaj točno ovaj kôd:',
  'app.devicePairing.waitCode': 'Čekanje kôda s drugog uređaja…',
  'app.devicePairing.question': 'Jeste li to vi, na tom uređaju?',
  'app.devicePairing.itsMe': 'To sam ja — usporedi kôd',
  'app.devicePairing.notMe': 'To nisam ja — odbij',
  'app.devicePairing.later': 'Kasnije',
  'app.devicePairing.approve': 'Kôdovi se podudaraju — dopusti',
  'app.devicePairing.refuse': 'Odbij',
  'app.devicePairing.pending': 'Nova instalacija VOLDRANE traži pristup vašim sandučićima',
  'app.devicePairing.open': 'Otvori zahtjev',
};
