export const addons = {
  'addons.permission.mail.subscribe.label': 'Powiadamianie o nowych wiadomościach',
  'addons.permission.mail.read.label': 'Odczyt wiadomości',
  'addons.permission.mail.send.label': 'Wysyłanie wiadomości',
  'addons.permission.mail.write.label': 'Modyfikowanie wiadomości',
  'addons.permission.ui.panel.label': 'Wyświetlanie panelu w aplikacji',
  'addons.permission.storage.private.label': 'Przechowywanie prywatnych danych',
  'addons.permission.net.fetch.label': 'Łączenie z zadeklarowanymi domenami',
  'addons.permission.account.provision.label':
    'Przekazanie danych logowania skrzynki lokalnemu agentowi',
  'addons.permission.account.provision.read.label':
    'Odczyt danych logowania skrzynki, łącznie z hasłem',
  'addons.permission.ai.assist.label': 'Przekazywanie zapytań do Hestramo',
  'addons.permission.copilot.provide.label': 'Dostarczanie sugestii porządkowania i redagowania',
  'addons.permission.assistant.tools.label': 'Dostarczanie narzędzi asystentowi',
  'addons.panel.awaitingPermissions':
    '{name} nadal czeka na zgodę na: {permissions}. Można jej udzielić w Ustawienia › Moduły.',
  'addons.panel.installFailed':
    'Nie udało się uruchomić modułu {name}. Można go wyłączyć lub odinstalować w Ustawienia › Moduły.',
  'addons.panels.title': 'Moduły',
  'addons.panels.empty':
    'Żaden moduł nie wyświetla jeszcze panelu. Moduły instaluje się i autoryzuje w Ustawienia › Moduły.',
  'addons.panels.by': 'Moduł {name}',
  'app.addons.loading': 'Wczytywanie: {name}…',
  'app.addons.appUnreachable':
    '{name} chwilowo nie odpowiada: oto podsumowanie z tej stacji roboczej. Ponowna próba za kilka sekund.',
  'app.addons.portTaken':
    'Nie można wyświetlić {name}: inny program zajmuje jego port na tym komputerze. Nic nie jest mu pokazywane ani wysyłane; oto podsumowanie tego stanowiska.',
  'app.addons.back': 'Powrót do {name}',
  'app.addons.entries': 'Wpisy modułów',
};
