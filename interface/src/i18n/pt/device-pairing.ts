export const devicePairing = {
  'app.devicePairing.popupTitle': 'Um novo dispositivo pede para aderir à sua conta',
  'app.devicePairing.askedAt': 'pedido às {time}',
  'app.devicePairing.compare': 'Verifique se o outro dispositivo apresenta exatamente este código:',
  'app.devicePairing.waitCode': 'A aguardar o código do outro dispositivo…',
  'app.devicePairing.question': 'É o próprio, neste dispositivo?',
  'app.devicePairing.itsMe': 'Sou eu — comparar o código',
  'app.devicePairing.notMe': 'Não sou eu — recusar',
  'app.devicePairing.later': 'Mais tarde',
  'app.devicePairing.approve': 'Códigos idênticos — autorizar',
  'app.devicePairing.refuse': 'Recusar',
  'app.devicePairing.pending': 'Um novo VOLDRANE pede acesso às suas caixas',
  'app.devicePairing.open': 'Abrir o pedido',
};
