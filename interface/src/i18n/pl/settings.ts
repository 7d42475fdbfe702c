export const settings = {
  'settings.title': 'Ustawienia',
  'settings.updates.title': 'Aktualizacje',
  'settings.updates.betaDiagnostics': 'Diagnostyka kanału beta',
  'settings.notifications.pause.until': 'Powiadomienia wstrzymane do {when}.',
  'settings.notifications.pause.oneHour': 'Wstrzymaj na 1 godzinę',
  'settings.notifications.pause.twoHours': 'Wstrzymaj na 2 godziny',
  'settings.notifications.pause.tomorrow': 'Wstrzymaj do jutra',
  'settings.notifications.resume': 'Wznów teraz',
  'settings.inventory.awaitingInbox':
    'Ta skrzynka przyszła z innego urządzenia bez hasła: proszę wpisać je jednorazowo na tym komputerze, aby ją otworzyć.',
  'settings.inventory.awaitingOpen': 'Wpisz hasło',
  'settings.appLock.title': 'VOLDRANE jest zablokowany',
  'settings.appLock.code': 'Kod blokady',
  'settings.appLock.unlock': 'Odblokuj',
  'settings.appLock.wrong': 'Nieprawidłowy kod. Ponowna próba za {seconds} s.',
  'settings.appLock.wait': 'Proszę poczekać {seconds} s.',
};
