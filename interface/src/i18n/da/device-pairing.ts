export const devicePairing = {
  'app.devicePairing.popupTitle': 'En ny enhed beder om at blive knyttet til din konto',
  'app.devicePairing.askedAt': 'anmodet kl. {time}',
  'app.devicePairing.compare': 'Kontrollér, at den anden enhed viser præcis denne kode:',
  'app.devicePairing.waitCode': 'Venter på koden fra den anden enhed…',
  'app.devicePairing.question': 'Er det dig, på den enhed?',
  'app.devicePairing.itsMe': 'Det er mig — sammenlign koden',
  'app.devicePairing.notMe': 'Det er ikke mig — afvis',
  'app.devicePairing.later': 'Senere',
  'app.devicePairing.approve': 'Koderne er ens — tillad',
  'app.devicePairing.refuse': 'Afvis',
  'app.devicePairing.pending': 'En ny VOLDRANE beder om adgang til dine postkasser',
  'app.devicePairing.open': 'Åbn anmodningen',
};
