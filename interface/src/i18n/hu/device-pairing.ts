export const devicePairing = {
  'app.devicePairing.popupTitle': 'Egy új eszköz szeretne csatlakozni a fiókjához',
  'app.devicePairing.askedAt': 'kérés ideje: {time}',
  'app.devicePairing.compare': 'Ellenőrizze, hogy a másik eszköz pontosan ezt a kódot mutatja-e:',
  'app.devicePairing.waitCode': 'Várakozás a másik eszköz kódjára…',
  'app.devicePairing.question': 'Ön az, azon az eszközön?',
  'app.devicePairing.itsMe': 'Én vagyok — kód összehasonlítása',
  'app.devicePairing.notMe': 'Nem én vagyok — elutasítás',
  'app.devicePairing.later': 'Később',
  'app.devicePairing.approve': 'A kódok egyeznek — engedélyezés',
  'app.devicePairing.refuse': 'Elutasítás',
  'app.devicePairing.pending': 'Egy új VOLDRANE hozzáférést kér a postafiókjaihoz',
  'app.devicePairing.open': 'A kérés megnyitása',
};
