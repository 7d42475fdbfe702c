export const devicePairing = {
  'app.devicePairing.popupTitle': 'Un nouvel appareil demande à rejoindre votre compte',
  'app.devicePairing.askedAt': 'demandé à {time}',
  'app.devicePairing.compare': "Vérifiez que l'autre appareil affiche exactement ce code :",
  'app.devicePairing.waitCode': "Attente du code de l'autre appareil…",
  'app.devicePairing.question': 'Est-ce vous, sur cet appareil ?',
  'app.devicePairing.itsMe': "C'est moi — comparer le code",
  'app.devicePairing.notMe': "Ce n'est pas moi — refuser",
  'app.devicePairing.later': 'Plus tard',
  'app.devicePairing.approve': 'Codes identiques — autoriser',
  'app.devicePairing.refuse': 'Refuser',
  'app.devicePairing.pending': "Un nouveau VOLDRANE demande l'accès à vos boîtes",
  'app.devicePairing.open': 'Ouvrir la demande',
};
