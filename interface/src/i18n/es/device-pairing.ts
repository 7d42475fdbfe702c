export const devicePairing = {
  'app.devicePairing.popupTitle': 'Un dispositivo nuevo solicita unirse a su cuenta',
  'app.devicePairing.askedAt': 'solicitado a las {time}',
  'app.devicePairing.compare': 'Compruebe que el otro dispositivo muestra exactamente este código:',
  'app.devicePairing.waitCode': 'Esperando el código del otro dispositivo…',
  'app.devicePairing.question': '¿Es usted, en este dispositivo?',
  'app.devicePairing.itsMe': 'Soy yo: comparar el código',
  'app.devicePairing.notMe': 'No soy yo: rechazar',
  'app.devicePairing.later': 'Más tarde',
  'app.devicePairing.approve': 'Códigos idénticos: autorizar',
  'app.devicePairing.refuse': 'Rechazar',
  'app.devicePairing.pending': 'Un nuevo VOLDRANE solicita acceso a sus buzones',
  'app.devicePairing.open': 'Abrir la solicitud',
};
