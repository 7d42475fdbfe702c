export const devicePairing = {
  'app.devicePairing.popupTitle': 'Jauna ierīce lūdz pievienoties jūsu kontam',
  'app.devicePairing.askedAt': 'pieprasīts {time}',
  'app.devicePairing.compare': 'Pārbaudiet, vai otrā ierīce rāda tieši šo kodu:',
  'app.devicePairing.waitCode': 'Gaida kodu no otras ierīces…',
  'app.devicePairing.question': 'Vai tas esat jūs, tajā ierīcē?',
  'app.devicePairing.itsMe': 'Tas esmu es — salīdzināt kodu',
  'app.devicePairing.notMe': 'Tas neesmu es — noraidīt',
  'app.devicePairing.later': 'Vēlāk',
  'app.devicePairing.approve': 'Kodi sakrīt — atļaut',
  'app.devicePairing.refuse': 'Noraidīt',
  'app.devicePairing.pending': 'Jauns VOLDRANE lūdz piekļuvi jūsu pastkastēm',
  'app.devicePairing.open': 'Atvērt pieprasījumu',
};
