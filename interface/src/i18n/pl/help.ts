export const help = {
  'help.title': 'Pomoc',
  'help.close': 'Zamknij pomoc',
  'help.ask.label': 'Pytanie dotyczące aplikacji',
  'help.ask.submit': 'Zapytaj',
  'help.ask.unknown':
    'Nie wiem: nic w dokumentacji Voldrane nie odpowiada na to pytanie. Oto, kogo można zapytać.',
  'help.ask.contact': 'Dział wsparcia Państwa placówki lub pełny przewodnik (README.md).',
  'help.fallback.pending': 'Nic w pomocy pisemnej: Hestramo przeszukuje dokumentację…',
  'help.fallback.unavailable':
    'Hestramo jest nieosiągalne: sprawdzono tylko pomoc pisemną produktu.',
  'help.fallback.disabled': 'Hestramo nie jest włączone: sprawdzono tylko pomoc pisemną produktu.',
  'help.source': 'Źródło: {source}',
  'help.topics': 'Częste pytania',
  'help.plan': 'Mogę to zrobić za Państwa:',
  'help.mail.q1': 'Jak rozpoznać wiadomość oszukańczą?',
  'help.mail.a1':
    'Proszę sprawdzić rzeczywisty adres nadawcy, uważać na nieoczekiwane linki i załączniki, a w razie wątpliwości użyć przycisku zgłaszania w panelu odczytu.',
  'help.mail.q2': 'Jak wyszukiwać wiadomości i tworzyć reguły porządkowania?',
  'help.mail.a2':
    'Proszę wpisać słowa w polu wyszukiwania listy; reguły tworzy się w Ustawienia > Reguły i przenoszą one otrzymane wiadomości do wybranego folderu.',
  'help.mail.q3': 'Jak zaszyfrować wiadomość metodą end-to-end?',
  'help.mail.a3':
    'Ta stacja robocza nie podpisuje ani nie szyfruje wiadomości. Gdy zaznaczono „Wymagaj szyfrowania przy wysyłaniu”, wysyłanie jest odrzucane, a okno redagowania podaje powód.',
  'help.mail.q4': 'Jak utworzyć folder, zmienić jego nazwę lub go usunąć?',
  'help.mail.a4':
    'Pod listą folderów „Nowy folder” tworzy folder; „Więcej działań” pozwala zmienić nazwę wybranego folderu lub go usunąć, po potwierdzeniu.',
  'help.contacts.q1': 'Jak dodać kontakt do książki adresowej?',
  'help.contacts.a1':
    'W panelu Kontakty „Nowy kontakt” otwiera wizytówkę; z poziomu wiadomości działanie „Dodaj do kontaktów” przejmuje nazwę i adres nadawcy.',
  'help.agenda.q1': 'Jak utworzyć wydarzenie w kalendarzu?',
  'help.agenda.a1':
    'W panelu Kalendarz należy kliknąć przedział czasu lub „Nowe wydarzenie”; wydarzenie można też utworzyć z otwartej wiadomości.',
  'help.tasks.q1': 'Jak śledzić zadania i ich terminy?',
  'help.tasks.a1':
    'Panel Zadania wyświetla listę zadań; każde może mieć termin, priorytet i przypomnienie. Zadania po terminie są zliczane na ikonie.',
  'help.notes.q1': 'Gdzie robić notatki?',
  'help.notes.a1':
    'Panel Notatki przechowuje notatki uporządkowane według list i synchronizuje je z Państwa urządzeniami.',
  'help.feeds.q1': 'Jak obserwować kanał informacyjny?',
  'help.feeds.a1':
    'W panelu Kanały należy wkleić adres https kanału i wybrać „Obserwuj”; nieprzeczytane artykuły są zliczane na ikonie.',
  'help.settings.q1': 'Gdzie zmienić ustawienia aplikacji?',
  'help.settings.a1':
    'Koło zębate na dole paska otwiera Ustawienia: wygląd, bezpieczeństwo, powiadomienia, konta, skróty klawiszowe i asystent.',
  'help.settings.q2': 'Jak działa przechowywanie offline?',
  'help.settings.a2':
    'Wiadomości są przechowywane w postaci zaszyfrowanej na stacji roboczej; czas przechowywania offline ustawia się w Ustawienia > Przechowywanie.',
  'help.settings.q3': 'Jak dodać skrzynkę IMAP?',
  'help.settings.a3':
    'Ustawienia > Konta > Dodaj: proszę wprowadzić adres, identyfikator i hasło; serwery IMAP i SMTP są wykrywane, gdy to możliwe.',
  'help.settings.q4': 'Jak przenieść konto na inne urządzenie?',
  'help.settings.a4':
    'Na koncie producenta należy połączyć nowe urządzenie za pomocą wyświetlonego kodu lub kodu QR, a następnie potwierdzić logowanie w przeglądarce.',
  'help.lomerand.q1': 'Jak przenieść dane ze starej usługi pocztowej?',
  'help.lomerand.a1':
    'Sekcja Migracja w ustawieniach kopiuje wiadomości, kalendarze i kontakty ze starej skrzynki, z dziennikiem każdego przebiegu.',
  'help.addons.q1': 'Jak zainstalować moduł?',
  'help.addons.a1':
    'Panel Moduły prezentuje katalog; każdy podpisany moduł przed włączeniem wskazuje wymagane uprawnienia.',
  'help.addons.q2': 'Jak odebrać uprawnienia modułowi?',
  'help.addons.a2':
    'W szczegółach modułu można odebrać uprawnienie lub wyłączyć moduł; „Odwołaj wszystkie” odbiera wszystkie uprawnienia.',
  'help.validation.q1': 'Jak zatwierdzać raporty otrzymane przez bezpieczną pocztę medyczną?',
  'help.validation.a1':
    'Oczekujące raporty pojawiają się w panelu Zatwierdzanie wraz z przyczyną oczekiwania; każdy z nich należy zatwierdzić lub odrzucić.',
};
