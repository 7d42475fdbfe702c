export const devicePairing = {
  'app.devicePairing.popupTitle': 'Een nieuw apparaat vraagt toegang tot uw account',
  'app.devicePairing.askedAt': 'gevraagd om {time}',
  'app.devicePairing.compare': 'Controleer of het andere apparaat precies deze code toont:',
  'app.devicePairing.waitCode': 'Wachten op de code van het andere apparaat…',
  'app.devicePairing.question': 'Bent u dit, op dat apparaat?',
  'app.devicePairing.itsMe': 'Dat ben ik — code vergelijken',
  'app.devicePairing.notMe': 'Dat ben ik niet — weigeren',
  'app.devicePairing.later': 'Later',
  'app.devicePairing.approve': 'Codes gelijk — toestaan',
  'app.devicePairing.refuse': 'Weigeren',
  'app.devicePairing.pending': 'Een nieuwe VOLDRANE vraagt toegang tot uw mailboxen',
  'app.devicePairing.open': 'Verzoek openen',
};
