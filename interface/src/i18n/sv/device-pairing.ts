export const devicePairing = {
  'app.devicePairing.popupTitle': 'En ny enhet ber om att få ansluta till ditt konto',
  'app.devicePairing.askedAt': 'begärt kl. {time}',
  'app.devicePairing.compare': 'Kontrollera att den andra enheten visar exakt den här koden:',
  'app.devicePairing.waitCode': 'Väntar på koden från den andra enheten…',
  'app.devicePairing.question': 'Är det du, på den enheten?',
  'app.devicePairing.itsMe': 'Det är jag — jämför koden',
  'app.devicePairing.notMe': 'Det är inte jag — neka',
  'app.devicePairing.later': 'Senare',
  'app.devicePairing.approve': 'Koderna stämmer — tillåt',
  'app.devicePairing.refuse': 'Neka',
  'app.devicePairing.pending': 'En ny VOLDRANE begär åtkomst till dina postlådor',
  'app.devicePairing.open': 'Öppna begäran',
};
