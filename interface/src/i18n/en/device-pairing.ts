export const devicePairing = {
  'app.devicePairing.popupTitle': 'A new device is asking to join your account',
  'app.devicePairing.askedAt': 'asked at {time}',
  'app.devicePairing.compare': 'Check that the other device shows exactly this code:',
  'app.devicePairing.waitCode': 'Waiting for the code from the other device…',
  'app.devicePairing.question': 'Is this you, on that device?',
  'app.devicePairing.itsMe': "It's me — compare the code",
  'app.devicePairing.notMe': "It's not me — refuse",
  'app.devicePairing.later': 'Later',
  'app.devicePairing.approve': 'Codes match — allow',
  'app.devicePairing.refuse': 'Refuse',
  'app.devicePairing.pending': 'A new VOLDRANE is asking for access to your mailboxes',
  'app.devicePairing.open': 'Open the request',
};
