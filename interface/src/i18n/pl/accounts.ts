export const accounts = {
  'agent.error.internal': 'Lokalna usługa poczty napotkała błąd.',
  'agent.error.stopped': 'Lokalna usługa poczty została zatrzymana.',
  'agent.error.unavailable': 'Lokalna usługa poczty nie uruchomiła się.',
  'agent.error.writeFailed': 'Lokalna usługa poczty nie przyjmuje już żądań.',
  'agent.error.timeout': 'Lokalna usługa poczty nie odpowiedziała na czas.',
  'agent.error.unknownMethod': 'Lokalna usługa poczty nie oferuje tej funkcji.',
  'agent.error.requestTooLong': 'Żądanie jest za duże: załączniki są zbyt ciężkie.',
  'agent.error.notProvisionable':
    'Tego konta nie można przekazać do PRAVELON: jego ustawienia są niekompletne.',
  'agent.error.folderNotFound':
    'Ten folder nie istnieje już na serwerze: został tam usunięty lub zmieniono jego nazwę.',
  'agent.error.localFolderNotFound':
    'Tego folderu nie ma już w kopii przechowywanej na tym komputerze. Proszę spróbować ponownie po następnej synchronizacji.',
  'agent.error.sourceUnavailableOffline':
    'Źródło tej wiadomości nie jest przechowywane na tym komputerze i nie można go pobrać w trybie offline.',
  'agent.error.bodyUnavailableOffline':
    'Treść tej wiadomości nie jest przechowywana na tym komputerze i nie można jej pobrać w trybie offline: nie można otworzyć załącznika.',
  'agent.error.attachmentNotFound': 'Nie można znaleźć tego załącznika w wiadomości.',
  'agent.error.connectionLost':
    'Połączenie z serwerem poczty zostało przerwane w trakcie operacji i nie udało się go przywrócić. Spróbuj ponownie za chwilę.',
  'agent.error.serverSlow':
    'Serwer poczty odpowiada zbyt wolno: operacja została przerwana. Spróbuj ponownie później.',
  'agent.error.serverAnswerTooLarge':
    'Serwer poczty wysłał odpowiedź zbyt dużą, by ją odczytać: operacja została przerwana.',
  'agent.error.accountOffline':
    'Serwer poczty jest nieosiągalny: dostępna jest tylko poczta już zapisana na tym komputerze.',
  'agent.error.oauthProviderUnreachable':
    'Dostawca logowania jest nieosiągalny. Proszę sprawdzić połączenie sieciowe i spróbować ponownie.',
  'agent.error.oauthProviderUnavailable':
    'Dostawca logowania jest obecnie niedostępny. Proszę spróbować później.',
  'agent.error.oauthRecordInvalid':
    'Zapisanego logowania do tej skrzynki nie można już użyć: proszę ponownie połączyć skrzynkę.',
  'agent.error.diskFull':
    'Dysk jest pełny: proszę zwolnić miejsce na dysku (opróżnić kosz, usunąć duże pliki), a następnie spróbować ponownie.',
  'agent.error.keyringLocked':
    'Nie zachowano: pęk kluczy jest zablokowany. Odblokuj systemowy pęk kluczy i wybierz „Spróbuj ponownie” na pasku; do tego czasu nic nie jest zapisywane.',
  'agent.error.storesShut':
    'Nie zachowano: zapisane dane pozostają zamknięte, ponieważ magazyn haseł jest uszkodzony (zobacz pasek).',
  'agent.error.localPortTaken':
    'Inny program zajmuje port lokalny używany przez usługę tego dodatku: nic do niego nie wysłano.',
  'accounts.localAgent.unavailable':
    'Lokalna usługa poczty nie uruchomiła się: rzeczywiste skrzynki są niedostępne i nic nie zostanie wysłane. Proszę uruchomić ponownie VOLDRANE; jeśli komunikat się powtórzy, należy sprawdzić instalację.',
  'accounts.refused.notice':
    'Serwer odrzucił hasło: {accounts}. Proszę wpisać nowe, aby znów odbierać i wysyłać pocztę.',
  'accounts.refused.action': 'Wpisz nowe hasło',
  'accounts.offline.nextTry': 'Następna automatyczna próba o {time}.',
  'accounts.offline.notice':
    'Brak połączenia: {accounts}. Już zsynchronizowana poczta pozostaje dostępna; wiadomości i działania zostaną wysłane, gdy połączenie zostanie automatycznie przywrócone.',
  'accounts.mailto.noMailbox':
    'Link mailto: czeka: najpierw dodaj skrzynkę pocztową, a potem otworzy się wiadomość.',
  'accounts.mailto.editorBusy':
    'Link mailto: czeka: jego wiadomość otworzy się, gdy pisana wiadomość zostanie wysłana lub zamknięta.',
  'accounts.keyStore.file':
    'Żaden systemowy pęk kluczy (usługa Secret Service) nie odpowiada na tym komputerze: klucz szyfrujący dane jest przechowywany w pliku, który może odczytać tylko bieżący użytkownik. Proszę zainstalować gnome-keyring (lub inną usługę Secret Service, np. KeePassXC) i ponownie uruchomić VOLDRANE: klucz zostanie tam przeniesiony, a plik usunięty.',
  'accounts.keyStore.memory':
    'Żaden systemowy pęk kluczy (usługa Secret Service) nie odpowiada, a klucza zapisanych danych nie można znaleźć: nic z tego, co zostanie teraz zrobione, nie zostanie zachowane po zamknięciu. Proszę zainstalować lub uruchomić gnome-keyring (lub inną usługę Secret Service), a następnie uruchomić ponownie VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Systemowy pęk kluczy jest zablokowany: klucz szyfrujący Twoje dane pozostaje w pliku, który tylko Ty możesz odczytać. Odblokuj pęk kluczy i spróbuj ponownie: klucz zostanie do niego przeniesiony, a plik usunięty.',
  'accounts.keyStore.fileNoKeyring':
    'Na tym komputerze nie utworzono jeszcze pęku kluczy albo okno jego tworzenia zostało anulowane: klucz szyfrujący Twoje dane jest przechowywany w pliku, który tylko Ty możesz odczytać. Utwórz pęk kluczy (lub go odblokuj), gdy system o to poprosi, i spróbuj ponownie: klucz zostanie do niego przeniesiony, a plik usunięty.',
  'accounts.keyStore.fileRefused':
    'Systemowy pęk kluczy odpowiedział, ale odmówił przechowania klucza szyfrującego Twoje dane: pozostaje on w pliku, który tylko Ty możesz odczytać. Sprawdź, czy pęk kluczy przyjmuje nowe elementy (może być tylko do odczytu lub pełny), i spróbuj ponownie: klucz zostanie do niego przeniesiony, a plik usunięty.',
  'accounts.keyStore.locked':
    'Systemowy pęk kluczy jest zablokowany lub nie wydaje klucza zapisanych danych: pozostają nienaruszone, ale zamknięte, a nic, co teraz zrobisz, nie zostanie zachowane. Odblokuj pęk kluczy i spróbuj ponownie.',
  'accounts.keyStore.noKeyring':
    'Na tym komputerze nie jest otwarty żaden pęk kluczy albo okno jego tworzenia zostało anulowane: nie można znaleźć klucza zapisanych danych. Pozostają nienaruszone, ale zamknięte, a nic, co teraz zrobisz, nie zostanie zachowane. Utwórz lub odblokuj pęk kluczy, w którym jest ten klucz, i spróbuj ponownie.',
  'accounts.keyStore.retry': 'Spróbuj ponownie',
  'accounts.storesSetAside':
    'Część zapisanych danych była nieczytelna: VOLDRANE uruchomił się bez nich, pusty. Zachowane uszkodzone kopie: {stores}.',
  'accounts.cacheSetAside':
    'Kopia offline poczty konta {account} była nieczytelna: odłożono ją na bok, a poczta jest ponownie wczytywana z serwera. Zachowana uszkodzona kopia: {aside}.',
  'accounts.storesShut':
    'Magazyn haseł jest uszkodzony: {file}. Pozostaje bez zmian, a VOLDRANE uruchomił się bez zapisanych danych: nic, co teraz zrobisz, nie zostanie zachowane. Zachowaj ten plik i skontaktuj się z pomocą techniczną.',
  'accounts.connectError': 'Nie można połączyć się z {account}: {reason}',
  'accounts.setup.title': 'Dodaj pierwszą skrzynkę',
  'accounts.setup.message':
    'Na tym komputerze nie skonfigurowano jeszcze żadnej skrzynki pocztowej. Proszę dodać skrzynkę MSSanté lub inne konto pocztowe w ustawieniach.',
  'accounts.setup.open': 'Dodaj skrzynkę',
  'accounts.demo.name': 'Konto demonstracyjne',
  'accounts.demo.notice':
    'Tryb demonstracyjny: brak połączenia z lokalną usługą. Wyświetlane wiadomości są przykładami przechowywanymi w pamięci; nic nie jest zapisywane ani wysyłane.',
};

export const pending = {
  'accounts.pending.title': 'Działania oczekujące na serwer ({count})',
  'accounts.pending.send': 'Wysyłanie „{subject}”',
  'accounts.pending.move': 'Przenoszenie „{subject}”',
  'accounts.pending.delete': 'Usuwanie „{subject}”',
  'accounts.pending.flags': 'Oznaczanie „{subject}”',
  'accounts.pending.receipt': 'Potwierdzenie przeczytania dla „{subject}”',
  'accounts.pending.noSubject': '(bez tematu)',
  'accounts.pending.recipientsRefused': 'Adresaci odrzuceni przez serwer: {addresses}',
  'accounts.pending.serverUnreachable':
    'Serwer wysyłania jest nieosiągalny: wiadomość wyjdzie sama, gdy tylko serwer odpowie.',
  'accounts.pending.retry': 'Ponów',
  'accounts.pending.discard': 'Zrezygnuj',
  'accounts.pending.discardWarning':
    'To działanie nigdy nie zostanie zastosowane na serwerze: wiadomość lub zmiana zostanie utracona.',
  'accounts.pending.discardConfirm': 'Potwierdź rezygnację',
  'accounts.pending.keep': 'Zachowaj',
  'accounts.pending.lostSend':
    'Wiadomość oczekująca na wysłanie mogła zostać utracona: lokalna pamięć podręczna tego konta była uszkodzona i nie dało się jej odczytać. Sprawdź elementy wysłane i w razie potrzeby wyślij wiadomość ponownie.',
  'accounts.pending.lostSendRead': 'Rozumiem',
};
