export const devicePairing = {
  'app.devicePairing.popupTitle': 'Nova naprava se želi pridružiti vašemu računu',
  'app.devicePairing.askedAt': 'zahtevano ob {time}',
  'app.devicePairing.compare': 'Preverite, ali druga naprava prikazuje natanko to kodo:',
  'app.devicePairing.waitCode': 'Čakanje na kodo iz druge naprave …',
  'app.devicePairing.question': 'Ste to vi, na tisti napravi?',
  'app.devicePairing.itsMe': 'To sem jaz — primerjaj kodo',
  'app.devicePairing.notMe': 'To nisem jaz — zavrni',
  'app.devicePairing.later': 'Pozneje',
  'app.devicePairing.approve': 'Kodi se ujemata — dovoli',
  'app.devicePairing.refuse': 'Zavrni',
  'app.devicePairing.pending': 'Nova namestitev VOLDRANE zahteva dostop do vaših predalov',
  'app.devicePairing.open': 'Odpri zahtevo',
};
