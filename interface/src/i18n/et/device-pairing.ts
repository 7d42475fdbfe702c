export const devicePairing = {
  'app.devicePairing.popupTitle': 'Uus seade soovib teie kontoga liituda',
  'app.devicePairing.askedAt': 'taotletud kell {time}',
  'app.devicePairing.compare': 'Kontrollige, et teine seade kuvab täpselt selle koodi:',
  'app.devicePairing.waitCode': 'Teise seadme koodi ootamine…',
  'app.devicePairing.question': 'Kas see olete teie, sellel seadmel?',
  'app.devicePairing.itsMe': 'See olen mina — võrdle koodi',
  'app.devicePairing.notMe': 'See pole mina — keeldu',
  'app.devicePairing.later': 'Hiljem',
  'app.devicePairing.approve': 'Koodid ühtivad — luba',
  'app.devicePairing.refuse': 'Keeldu',
  'app.devicePairing.pending': 'Uus VOLDRANE taotleb juurdepääsu teie postkastidele',
  'app.devicePairing.open': 'Ava taotlus',
};
