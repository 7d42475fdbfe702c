export const devicePairing = {
  'app.devicePairing.popupTitle': 'Nowe urządzenie prosi o dołączenie do Państwa konta',
  'app.devicePairing.askedAt': 'prośba z {time}',
  'app.devicePairing.compare':
    'Proszę sprawdzić, czy drugie urządzenie wyświetla dokładnie ten kod:',
  'app.devicePairing.waitCode': 'Oczekiwanie na kod z drugiego urządzenia…',
  'app.devicePairing.question': 'Czy to Ty, na tamtym urządzeniu?',
  'app.devicePairing.itsMe': 'To ja — porównaj kod',
  'app.devicePairing.notMe': 'To nie ja — odmów',
  'app.devicePairing.later': 'Później',
  'app.devicePairing.approve': 'Kody są identyczne — zezwól',
  'app.devicePairing.refuse': 'Odmów',
  'app.devicePairing.pending': 'Nowa instalacja VOLDRANE prosi o dostęp do Państwa skrzynek',
  'app.devicePairing.open': 'Otwórz prośbę',
};
