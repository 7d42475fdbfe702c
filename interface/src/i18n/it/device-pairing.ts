export const devicePairing = {
  'app.devicePairing.popupTitle': 'Un nuovo dispositivo chiede di accedere al suo account',
  'app.devicePairing.askedAt': 'richiesto alle {time}',
  'app.devicePairing.compare':
    'Verifichi che l’altro dispositivo mostri esattamente questo codice:',
  'app.devicePairing.waitCode': 'In attesa del codice dell’altro dispositivo…',
  'app.devicePairing.question': 'È lei, su questo dispositivo?',
  'app.devicePairing.itsMe': 'Sono io — confronta il codice',
  'app.devicePairing.notMe': 'Non sono io — rifiuta',
  'app.devicePairing.later': 'Più tardi',
  'app.devicePairing.approve': 'Codici identici — autorizza',
  'app.devicePairing.refuse': 'Rifiuta',
  'app.devicePairing.pending': 'Un nuovo VOLDRANE chiede l’accesso alle sue caselle',
  'app.devicePairing.open': 'Apri la richiesta',
};
