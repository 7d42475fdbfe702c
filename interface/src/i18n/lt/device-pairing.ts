export const devicePairing = {
  'app.devicePairing.popupTitle': 'Naujas įrenginys prašo prisijungti prie jūsų paskyros',
  'app.devicePairing.askedAt': 'paprašyta {time}',
  'app.devicePairing.compare': 'Patikrinkite, ar kitas įrenginys rodo būtent šį kodą:',
  'app.devicePairing.waitCode': 'Laukiama kito įrenginio kodo…',
  'app.devicePairing.question': 'Ar tai jūs, tame įrenginyje?',
  'app.devicePairing.itsMe': 'Tai aš — palyginti kodą',
  'app.devicePairing.notMe': 'Tai ne aš — atmesti',
  'app.devicePairing.later': 'Vėliau',
  'app.devicePairing.approve': 'Kodai sutampa — leisti',
  'app.devicePairing.refuse': 'Atmesti',
  'app.devicePairing.pending': 'Naujas VOLDRANE prašo prieigos prie jūsų dėžučių',
  'app.devicePairing.open': 'Atverti užklausą',
};
