import type { Pack } from './pack.ts';

export const pl: Pack = {
  boot: {
    agentUnreachable: 'Agent nieosiągalny: {message}',
    loadFailed: 'Nie udało się wczytać tego widoku: {message}',
  },
  auth: {
    title: 'Wymagane logowanie',
    body: 'PRAVELON streszcza Państwa korespondencję: proszę zalogować się tożsamością Zortak, aby kontynuować.',
    button: 'Zaloguj się przez Zortak',
    noAccount: 'Nie mają Państwo jeszcze konta?',
    registerLink: 'Utwórz konto Zortak',
    framed:
      'Logowanie odbywa się w osobnej karcie PRAVELON, a nie w programie pocztowym: proszę otworzyć http://127.0.0.1:7845 w przeglądarce, zalogować się, a następnie wrócić tutaj.',
  },
  accountAdd: {
    failedTitle: 'Nie udało się dodać skrzynki',
    title: 'Dodaj swoją skrzynkę pocztową',
    repairTitle: 'Popraw dane logowania dla {address}',
    body: 'PRAVELON pobiera pocztę ze skrzynki na tym komputerze i niczego nie wysyła: ani odpowiedzi, ani wiadomości. Dane logowania pozostają na tym urządzeniu.',
    operatorLabel: 'Typ skrzynki',
    operatorStandard: 'Standardowa skrzynka pocztowa',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adres',
    passwordLabel: 'Hasło aplikacji',
    passwordHint:
      'Utworzone w ustawieniach bezpieczeństwa poczty; niekoniecznie jest to zwykłe hasło.',
    tokenLabel: 'Token Pro Santé Connect',
    tokenHint: 'Uzyskany po zalogowaniu kartą CPS lub e-CPS.',
    advanced: 'Ustawienia zaawansowane',
    hostLabel: 'Serwer IMAP',
    hostPlaceholder: 'wykrywany automatycznie',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Szyfrowanie',
    secureAuto: 'Automatyczne',
    secureYes: 'Tak (TLS)',
    secureNo: 'Nie (STARTTLS / zwykły tekst)',
    mailboxLabel: 'Folder',
    submit: 'Sprawdź i połącz',
    cancel: 'Anuluj',
  },
  nav: {
    switchAccount: 'Zmień konto (obecne: {address})',
    resizeSidebar: 'Zmień szerokość kolumny folderów',
    resizeList: 'Zmień szerokość listy',
    settings: 'Ustawienia',
    settingsUndeclared: 'Ustawienia — status instalacji nigdy niezadeklarowany',
    publisher: 'Wydawca: CALWEND',
    noAccount: 'brak konta',
    skipToContent: 'Przejdź do treści',
    unreadCount: {
      one: '{n} nieprzeczytana',
      few: '{n} nieprzeczytane',
      many: '{n} nieprzeczytanych',
      other: '{n} nieprzeczytanej',
    },
  },
  privacy: {
    localLabel: 'Przetwarzanie lokalne',
    localNote: 'Żadne dane nie opuszczają tego urządzenia.',
    unencryptedLabel: 'Magazyn niezaszyfrowany',
    unencryptedNote:
      'Pobrane wiadomości są przechowywane na tym komputerze bez szyfrowania magazynu.',
  },
  releve: {
    pending: 'Trwa pierwsze pobieranie…',
    lastAt: 'Poczta pobrana o {time}',
    failed: 'Pobieranie poczty kończy się niepowodzeniem',
    failedNote: 'Przegląd pokazuje tylko to, co zostało już pobrane.',
    staleNote:
      'Żadne pobieranie jeszcze się nie powiodło — przegląd pokazuje tylko to, co jest już w magazynie.',
    since: 'Od {date}',
    lastGood: 'Ostatnie udane pobieranie: {date}',
    neverGood: 'Żadne pobieranie jeszcze się nie powiodło',
    serverAnswer: 'Odpowiedź serwera: {detail}',
    repair: 'Popraw dane logowania',
    problem: {
      auth: {
        title: 'Serwer odrzucił dane logowania',
        action: 'Hasło aplikacji mogło wygasnąć lub zostać unieważnione: proszę wprowadzić nowe.',
      },
      tls: {
        title: 'Nie można nawiązać bezpiecznego połączenia',
        action:
          'Certyfikat lub szyfrowanie serwera nie są akceptowane: proszę sprawdzić serwer i port.',
      },
      quota: {
        title: 'Dostawca ogranicza połączenia',
        action:
          'Zbyt wiele połączeń lub przekroczony limit: następne pobieranie ponowi próbę samoczynnie.',
      },
      mailbox: {
        title: 'Nie znaleziono folderu na serwerze',
        action:
          'Pobierany folder nie istnieje (lub już nie istnieje): proszę sprawdzić jego nazwę w ustawieniach zaawansowanych.',
      },
      network: {
        title: 'Serwer pocztowy nieosiągalny',
        action:
          'Proszę sprawdzić połączenie komputera z Internetem; następne pobieranie ponowi próbę.',
      },
      unknown: {
        title: 'Pobieranie nie powiodło się',
        action: 'Nie udało się ustalić przyczyny; następne pobieranie ponowi próbę.',
      },
      'never-provisioned': {
        title: 'Nie przekazano żadnej skrzynki',
        action: 'Proszę otworzyć Voldrane, aby przekazał skrzynki do PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Oczekiwanie na program pocztowy',
        action:
          'Voldrane przekazuje skrzynkę przy uruchomieniu; jeśli to trwa zbyt długo, proszę go otworzyć.',
      },
      misconfigured: {
        title: 'Pobieranie jest źle skonfigurowane',
        action: 'Ustawienia skrzynki są nieczytelne lub niekompletne: proszę je poprawić.',
      },
      disabled: {
        title: 'Pobieranie wyłączone',
        action: 'Automatyczne pobieranie jest wyłączone w tej instalacji.',
      },
      stale: {
        title: 'Brak niedawnego pobierania',
        action:
          'Pobieranie od dawna się nie udaje, choć nie zgłasza błędu: proszę uruchomić ponownie PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agent nieosiągalny',
        action:
          'Silnik PRAVELON nie odpowiada; ta strona wznowi działanie samoczynnie, gdy silnik wróci.',
      },
    },
  },
  search: {
    placeholder: 'Szukaj',
    resultsStatus: {
      one: '{n} wynik.',
      few: '{n} wyniki.',
      many: '{n} wyników.',
      other: '{n} wyniku.',
    },
  },
  tabs: {
    review: 'Przegląd',
    messages: 'Wiadomości',
    threads: 'Wątki',
    digests: 'Podsumowania',
    report: 'Raport',
    validation: 'Zatwierdzanie',
    pendingCount: 'Oczekujące: {n}',
  },
  errors: {
    delai:
      'Pravelon odpowiada zbyt długo: skrzynka jest duża i obliczenia nie mogły się zakończyć. Proszę poczekać chwilę i spróbować ponownie — nic nie zostało utracone.',
    'agent-arrete':
      'Silnik Pravelon już nie odpowiada: zatrzymał się lub uruchamia się ponownie. Proszę zamknąć i ponownie otworzyć Pravelon z poziomu Voldrane; jeśli problem nie ustąpi, należy zamknąć i ponownie uruchomić Voldrane.',
    'session-expiree':
      'Sesja wygasła. Proszę zalogować się ponownie, aby kontynuować: nic nie zostało zmienione.',
    'acces-revoque':
      'Administrator gabinetu odebrał Państwu dostęp do Pravelon. Jeśli to pomyłka, proszę się z nim skontaktować.',
    'acces-refuse':
      'To działanie jest niedozwolone dla Państwa konta lub roli (na przykład rejestracja nie ma dostępu do treści klinicznych).',
    version:
      'Pravelon i jego silnik mają różne wersje. Proszę zamknąć i ponownie otworzyć Pravelon; jeśli problem nie ustąpi, należy zaktualizować Voldrane (Ustawienia › Aktualizacje).',
    'compte-inconnu':
      'Ta skrzynka nie jest (lub już nie jest) znana Pravelon: mogła zostać usunięta. Proszę ponownie otworzyć Pravelon w Voldrane, aby została przekazana ponownie; w przeciwnym razie należy dodać ją jeszcze raz („Dodaj swoją skrzynkę pocztową”).',
    introuvable:
      'Ten element już nie istnieje: od czasu wyświetlenia został usunięty, przeniesiony lub już obsłużony. Proszę wczytać widok ponownie.',
    'saisie-incomplete':
      'Brakuje informacji potrzebnej do wykonania tego działania (zaznaczenie, adres, nazwa lub podpis). Proszę ją uzupełnić i spróbować ponownie.',
    'trop-volumineux':
      'Żądanie jest zbyt duże (zbyt wiele zaznaczonych elementów lub zbyt długi tekst). Proszę zmniejszyć zaznaczenie i spróbować ponownie.',
    'garde-fou':
      'Pravelon odrzucił ten wynik: jednej z wartości nie znaleziono dosłownie w wiadomości oryginalnej. Ze względów bezpieczeństwa wpis pozostaje w wersji oryginalnej, bez niczego wymyślonego.',
    'assistance-indisponible':
      'Asystent AI nie mógł odpowiedzieć (usługa niedostępna lub odpowiedź bezużyteczna). Wpis pozostaje w wersji oryginalnej, bez AI; proszę spróbować ponownie później.',
    'base-occupee':
      'Baza danych Pravelon jest zajęta (trwa pobieranie poczty). Proszę spróbować ponownie za kilka sekund.',
    disque:
      'Pravelon nie może już zapisywać na dysku (dysk pełny lub niewystarczające uprawnienia). Proszę zwolnić miejsce i spróbować ponownie.',
    'reference-manquante':
      'Powiązany element już nie istnieje (skrzynka lub lekarz zostali w międzyczasie usunięci). Proszę wczytać ponownie Pravelon i spróbować jeszcze raz.',
    'deja-en-cours':
      'Ta operacja już trwa. Przed ponownym uruchomieniem proszę poczekać na jej zakończenie.',
    'deja-decide':
      'Ten wpis został już obsłużony. Aby zmienić decyzję, proszę najpierw otworzyć go ponownie.',
    'identite-non-verifiee':
      'Tożsamość pacjenta nie została zweryfikowana przez usługę INSi: nic nie zostało przekazane. Proszę zweryfikować tożsamość i spróbować ponownie.',
    'source-modifiee':
      'Wiadomość oryginalna zmieniła się od czasu wyświetlenia: raport już jej nie odpowiada. Proszę wczytać widok ponownie i sprawdzić przed potwierdzeniem.',
    'document-invalide':
      'Dokument do przekazania jest niekompletny (brakuje obowiązkowej informacji). Nic nie zostało wysłane; proszę uzupełnić dokumentację i spróbować ponownie.',
    'politique-sortie':
      'Zasady bezpieczeństwa instalacji zabraniają wysyłania tych danych do tej usługi. Nic nie opuściło komputera.',
    'segur-non-configure':
      'Przekazywanie raportów nie jest jeszcze skonfigurowane w tej instalacji (niezadeklarowany nadawca). Proszę skontaktować się z działem wsparcia.',
    'voie-indisponible':
      'Wybrany kanał przekazywania jest niedostępny. Nic nie zostało wysłane; proszę spróbować ponownie później lub skontaktować się z działem wsparcia.',
    'adresse-illisible':
      'Pravelon nie może znaleźć serwera dla tego adresu. Proszę sprawdzić adres lub wprowadzić ręcznie serwer pocztowy.',
    'mailiz-psc':
      'Skrzynkę Mailiz otwiera się przez Pro Santé Connect (karta CPS lub e-CPS), a nie hasłem. Proszę zalogować się ponownie przez Pro Santé Connect.',
    'mot-de-passe-requis': 'Wymagane są zarówno adres, jak i hasło aplikacji skrzynki.',
    'non-supporte': 'To działanie nie jest dostępne w tej instalacji.',
    'connexion-boite': 'Połączenie ze skrzynką nie powiodło się. Szczegóły podano poniżej.',
    inconnu:
      'Wystąpił nieoczekiwany błąd. Proszę spróbować ponownie; jeśli się powtórzy, jego szczegóły zostaną zapisane w dzienniku diagnostycznym wysyłanym do działu wsparcia.',
  },
  common: {
    close: 'Zamknij',
    none: 'brak',
    networkError: 'Agent nieosiągalny. Proszę sprawdzić połączenie i spróbować ponownie.',
    working: 'Trwa przetwarzanie…',
    busyTask: 'Trwa operacja',
    noticeClose: 'Zamknij powiadomienie',
    requestError: 'Żądanie nie powiodło się.',
    timeout: 'Brak odpowiedzi w wymaganym czasie.',
    unknownAccount: 'Nieznane konto.',
    notFound: 'Nie znaleziono elementu: mógł zostać usunięty lub przeniesiony.',
    unknownUser: 'niezidentyfikowany użytkownik',
  },
  empty: {
    noAccount: 'Brak konta. Proszę najpierw uruchomić pobieranie.',
    noResults: 'Brak wyników.',
    selectEntry: 'Proszę wybrać wpis po lewej stronie, aby go przeczytać.',
    nothingToReview: 'Nic do przejrzenia.',
    noThreads: 'Brak wątków.',
    nothingToValidate: 'Nic do zatwierdzenia.',
    noMessages: 'Brak wiadomości w tym folderze.',
    loading: 'Wczytywanie…',
    noDigests: 'Brak podsumowań.',
  },
  review: {
    mailboxes: 'Skrzynki w przeglądzie',
    accountsLegend: 'Skrzynki w przeglądzie',
    excludedByGuard: {
      one: '{n} wpis odrzucony przez zabezpieczenie zakotwiczenia: jednej z wartości nie znaleziono w wiadomości.',
      few: '{n} wpisy odrzucone przez zabezpieczenie zakotwiczenia: jednej z wartości nie znaleziono w wiadomości.',
      many: '{n} wpisów odrzuconych przez zabezpieczenie zakotwiczenia: jednej z wartości nie znaleziono w wiadomości.',
      other:
        '{n} wpisu odrzuconego przez zabezpieczenie zakotwiczenia: jednej z wartości nie znaleziono w wiadomości.',
    },
    upToDateTitle: 'Wszystko zostało uwzględnione.',
    upToDateNote: 'Nowe wiadomości pojawią się tutaj przy następnym pobieraniu.',
    since: 'Od ostatniej wizyty, {date}.',
    countWithNew: {
      one: '{n} wiadomość{extra}',
      few: '{n} wiadomości{extra}',
      many: '{n} wiadomości{extra}',
      other: '{n} wiadomości{extra}',
    },
    patients: 'Pacjenci: {names}',
    newSuffix: {
      one: ' · {n} nowa',
      few: ' · {n} nowe',
      many: ' · {n} nowych',
      other: ' · {n} nowej',
    },
  },
  decisions: {
    acknowledged: {
      label: 'Uwzględniono',
      hint: 'Przeczytano; wpis wróci, jeśli nadejdzie nowa wiadomość.',
    },
    kept: {
      label: 'Zachowaj',
      hint: 'Wpis pozostaje w przeglądzie.',
    },
    archived: {
      label: 'Archiwizuj',
      hint: 'Usunięcie wpisu z przeglądu i jego zarchiwizowanie.',
    },
    deleted: {
      label: 'Usuń',
      hint: 'Trwałe usunięcie wpisu z przeglądu.',
      confirm: 'Potwierdź: usuń na stałe',
    },
    validatedOn: 'Zatwierdzono {date}',
    reopenedTail: {
      one: ' — otwarte ponownie przez {n} wiadomość',
      few: ' — otwarte ponownie przez {n} wiadomości',
      many: ' — otwarte ponownie przez {n} wiadomości',
      other: ' — otwarte ponownie przez {n} wiadomości',
    },
    unchangedTail: ' — nic nowego od',
  },
  attentionReasons: {
    'to-verify': {
      one: '{n} punkt do sprawdzenia',
      few: '{n} punkty do sprawdzenia',
      many: '{n} punktów do sprawdzenia',
      other: '{n} punktu do sprawdzenia',
    },
    decisive: {
      one: '{n} element decydujący',
      few: '{n} elementy decydujące',
      many: '{n} elementów decydujących',
      other: '{n} elementu decydującego',
    },
    actionable: 'do obsłużenia',
    unresolved: 'dokumentacja niezidentyfikowana',
    fresh: { one: '{n} nowa', few: '{n} nowe', many: '{n} nowych', other: '{n} nowej' },
    omitted: {
      one: '{n} zwinięty punkt',
      few: '{n} zwinięte punkty',
      many: '{n} zwiniętych punktów',
      other: '{n} zwiniętego punktu',
    },
    volume: {
      one: '{n} wiadomość',
      few: '{n} wiadomości',
      many: '{n} wiadomości',
      other: '{n} wiadomości',
    },
  },
  digest: {
    noneForSender: 'Żadne podsumowanie nie cytuje jeszcze {address}.',
    synthesisTitle: 'Synteza',
    extractive: 'ekstrakcja dosłowna',
    assisted: 'streszczenie wspomagane',
    extractiveNote: 'Każdy punkt jest przejęty dosłownie z cytowanej wiadomości.',
    noFacts: 'Nie zidentyfikowano żadnych faktów.',
    omitted: {
      one: '{n} niewyświetlony punkt',
      few: '{n} niewyświetlone punkty',
      many: '{n} niewyświetlonych punktów',
      other: '{n} niewyświetlonego punktu',
    },
    toVerifyHead: 'Do sprawdzenia — wiadomość źródłowa',
    toVerifyMore: 'Pokaż pozostałe punkty do sprawdzenia ({n})',
    relatedHead: 'Powiązane dokumenty',
    relatedTab: 'Powiązane dokumenty',
    relatedNone: 'Brak dokumentu Fentrum dla tej kartoteki.',
    dock: {
      label: 'Panel boczny',
      side: 'Zmień stronę',
      min: 'Zminimalizuj',
      max: 'Zmaksymalizuj',
    },
    sourcesHead: 'Źródła',
    citation: 'Otwórz źródło {n}',
    patientUnknown: 'Pacjent niewymieniony w dokumencie',
    translate: 'Przetłumacz na język: {language}',
    translating:
      'Tłumaczenie na tej stacji roboczej… (za pierwszym razem pobierany jest model języka)',
    machineTranslation:
      'Tłumaczenie maszynowe wykonane na tej stacji roboczej — wiążący jest tekst oryginalny:',
    translateFailed:
      'Nie udało się wykonać tłumaczenia na tej stacji roboczej. Proszę spróbować ponownie; tekst oryginalny pozostaje wyświetlony.',
    machineTranslationHestramo:
      'Tłumaczenie maszynowe wykonane przez Hestramo — wiążący jest tekst oryginalny:',
  },
  message: {
    openInHostMissing:
      'Tej wiadomości nie ma na wyświetlanej stronie programu pocztowego: mogła zostać przeniesiona.',
    unread: 'nieprzeczytana',
    withAttachments: 'załącznik',
    noSubject: '(bez tematu)',
    open: 'Otwórz',
    follow: 'Obserwuj',
    unfollow: 'Przestań obserwować',
    markUnread: 'Oznacz jako nieprzeczytaną',
    openInHost: 'Otwórz w programie pocztowym',
    moveTo: 'Przenieś do…',
    delete: 'Usuń',
    hostNotFound: 'Program pocztowy nie znalazł tej wiadomości.',
    hostFailed: 'Program pocztowy nie mógł wykonać tego działania.',
    backToDigest: 'Powrót do podsumowania',
    actions: 'Działania na wiadomości',
    attachmentsHead: 'Załączniki',
    unreadableAttachment: 'nieczytelny bez OCR, nigdy nie streszczany',
  },
  reviewReasons: {
    'insi-unavailable': 'Usługa INSi niedostępna',
    'insi-not-found': 'Usługa INSi nie znalazła żadnej tożsamości',
    'insi-ambiguous': 'Kilka możliwych tożsamości według INSi',
    'insi-not-confirmed': 'Tożsamość niepotwierdzona przez INSi',
    'matricule-conflict': 'Numer ubezpieczenia różny od zwróconego przez INSi',
    'traits-mismatch': 'Niezgodne cechy tożsamości',
    'traits-insufficient': 'Niewystarczające cechy tożsamości',
    'entity-unclear': 'Niepewna dokumentacja pacjenta',
    'ocr-evidence': 'Treść odczytana przez OCR',
    'multiple-hprim-attachments': 'Kilka plików HPRIM w wiadomości',
    'ins-recu': 'INS odczytany z otrzymanego dokumentu',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Numer ubezpieczenia podany w raporcie nie należy do tożsamości zwróconej przez INSi.',
    traitsMismatch: 'Niezgodność w polach: {fields}.',
    usedNameOnly: 'Raport podaje tylko nazwisko używane, porównane z nazwiskiem rodowym.',
    birthDateImpossible: 'Data urodzenia podana w raporcie nie istnieje w kalendarzu.',
    traitsInsufficient: 'Porównane cechy: {fields} — za mało dla silnej zgodności.',
    entityAmbiguous: 'Kilka możliwych dokumentacji: {candidates}.',
    entityNone: 'W wiadomości nie rozpoznano żadnej dokumentacji pacjenta.',
    ocrEvidence: 'Część treści pochodzi z odczytu OCR: proszę sprawdzić ją ze źródłem.',
    multipleHprimAttachments:
      'Wiadomość zawiera kilka plików HPRIM: wiadomość z laboratorium może dotyczyć kilku pacjentów.',
    insRecu:
      'INS pochodzi z dokumentu załączonego do wiadomości, której nadawca nie jest uwierzytelniony: dokument powstaje wyłącznie po Państwa potwierdzeniu.',
  },
  traitLabels: {
    nom: 'nazwisko',
    prénom: 'imię',
    'date de naissance': 'data urodzenia',
    sexe: 'płeć',
  },
  validationQueue: {
    chainNote:
      'Teleusługa INSi nie jest podłączona w tej instalacji: żadne sprawozdanie nie jest klasyfikowane automatycznie i żadnego wpisu nie można potwierdzić.',
    pending: 'Oczekujące: {n}',
    settledSuffix: {
      one: ' · {n} rozpatrzony',
      few: ' · {n} rozpatrzone',
      many: ' · {n} rozpatrzonych',
      other: ' · {n} rozpatrzonego',
    },
    scanButton: 'Przesiej wiadomości',
    unknownPatient: 'Niezidentyfikowany pacjent',
    confirmedOn: 'Potwierdzono {date}',
    rejectedOn: 'Odrzucono {date}',
    emptyTitle: 'Nie ma nic do zatwierdzenia.',
    emptyNote: 'Sprawozdania, których pacjent jest niepewny, czekają tutaj na Państwa decyzję.',
    scanToast: 'Przesiane wiadomości: {scanned} — w kolejce: {queued}.',
  },
  validation: {
    question: 'Do którego pacjenta należy „{title}”?',
    claimedHead: 'Co podaje sprawozdanie',
    claimedName: 'Nazwisko: {value}',
    claimedBirthDate: 'Data urodzenia: {value}',
    claimedMatricule: 'Numer identyfikacyjny: {value}',
    claimedEmpty: 'Sprawozdanie nie wskazuje pacjenta.',
    claimedFootnote: 'Deklaracja, nigdy tożsamość.',
    verifiedHead: 'Co zwróciła teleusługa',
    verifiedLine: '{names}, ur. {birthDate}, płeć {sex}',
    verifiedIns: 'INS {matricule} ({kind})',
    verifiedBy: 'Zweryfikowano {date} przez {service}',
    unverifiedNote: 'Dla tego sprawozdania nie zweryfikowano żadnej tożsamości.',
    candidatesHead: 'Przywołane tożsamości',
    contentHead: 'Treść',
    contentOcr: 'Odczytano przez OCR',
    contentVerbatim: 'Tekst sprawozdania',
    noFindings: 'Brak zmierzonych wyników.',
    valuesNote: 'Wartości przepisane bez zmian',
    referenceRange: 'zakres ref. {range}',
    sourceMeta: 'Otrzymano {date} od {sender}',
    sourceHprim: 'Plik HPRIM',
    sourceAttachment: 'Załącznik',
    sourceBody: 'Treść wiadomości',
    viewSource: 'Wyświetl wiadomość źródłową',
    pendingNote: 'Oczekuje na Państwa decyzję.',
    confirmedBy: 'Potwierdzone przez {by} {date}',
    confirmedDocTail: ' — dokument {id}',
    rejectedBy: 'Odrzucone przez {by} {date}',
    rejectedNoteTail: ' — „{note}”',
    reopen: 'Otwórz ponownie',
    confidentialityLabel: 'Poufność dokumentu',
    confidentialityPlaceholder: 'Wybierz…',
    confidentialityN: 'Normalna',
    confidentialityR: 'Ograniczona',
    confidentialityV: 'Bardzo ograniczona',
    confidentialityRequiredNote: 'Aby potwierdzić, proszę wybrać poufność.',
    confirmButton: 'Tak, to {name}',
    rejectButton: 'Nie do tej kartoteki pacjenta',
    rejectNoteLabel: 'Powód (opcjonalnie)',
    cannotConfirmNote:
      'Bez tożsamości zweryfikowanej przez INSi tego wpisu nie można potwierdzić: proszę go odrzucić lub pozostawić jako oczekujący.',
    reopenedToast: 'Wpis otwarty ponownie.',
    deliveredToast: 'Dokument dostarczony do skrzynki MSSanté.',
    producedToast: 'Dokument utworzony — brak podłączonego transportu, nic nie zostało wysłane.',
    dismissedToast: 'Sprawozdanie odrzucone. Nic nie zostało wysłane ani usunięte.',
  },
  settings: {
    learnedHead: 'Czego nauczyło się sortowanie',
    learnedNone: 'Brak reguł sortowania: tworzą je Państwa poprawki typu.',
    ruleScope: {
      message: 'dla wiadomości',
      sender: 'dla nadawcy',
      domain: 'dla domeny',
    },
    ruleSource: {
      user: 'poprawione przez Państwa',
      learned: 'wywnioskowane z Państwa poprawek',
    },
    forget: 'Zapomnij',
    forgotten: 'Reguła zapomniana.',
    practitionersHead: 'Lekarze praktyki',
    practitionersNone: 'Nie zadeklarowano żadnego lekarza.',
    practitionerLabel: 'Zadeklaruj lekarza',
    practitionerAdd: 'Zadeklaruj',
    practitionerAdded: 'Zadeklarowano lekarza: {name}.',
    workstationsHead: 'Stanowiska praktyki',
    workstationsNone: 'Brak sparowanego stanowiska.',
    validUntil: 'ważne do {date}',
    noExpiry: 'bez terminu ważności',
    revoke: 'Unieważnij',
    revoked: 'Unieważniono stanowisko: {name}.',
    revokeFailed: 'Nie udało się unieważnić stanowiska {name}.',
    installationHead: 'Ta instalacja',
    storeEncrypted: 'Zaszyfrowany magazyn na tym komputerze.',
    storeUnencrypted:
      'Niezaszyfrowany magazyn: pobrane wiadomości są przechowywane jawnie na tym komputerze.',
    noPractitioner: 'brak przypisanego lekarza',
    title: 'Ustawienia',
    close: 'Zamknij',
    declarationsHead: 'Deklaracje',
    declarationsNote: 'Są wiążące.',
    declaredOn: 'Zadeklarowano {date}.',
    neverDeclared: 'Nigdy niezadeklarowano — obowiązuje wartość domyślna.',
    clientStatus: 'Status instalacji',
    status: {
      standard: 'Standardowy',
      sensitive: 'Wrażliwy',
      isolated: 'Odizolowany',
    },
    domainSante: 'Słownictwo medyczne',
    summaryConsent: 'Streszczenie redagowane przez silnik',
    preferencesHead: 'Preferencje',
    groupByLabel: 'Grupowanie',
    groupBy: {
      entity: 'Według dokumentacji',
      sender: 'Według nadawcy',
      thread: 'Według wątku',
    },
    maxPoints: 'Punkty w podsumowaniu',
    language: 'Język wyświetlania',
    themeLabel: 'Wygląd',
    theme: {
      auto: 'Systemowy',
      light: 'Jasny',
      dark: 'Ciemny',
    },
    erasureHead: 'Prawo do usunięcia danych',
    erasureNote:
      'Proszę wpisać adres skrzynki, aby usunąć wszystko, co PRAVELON przechowuje o niej na tym komputerze.',
    eraseLabel: 'Adres do usunięcia: {address}',
    erase: 'Usuń dane tej skrzynki',
    erased: {
      one: 'Usunięto {n} element.',
      few: 'Usunięto {n} elementy.',
      many: 'Usunięto {n} elementów.',
      other: 'Usunięto {n} elementu.',
    },
  },
  help: {
    title: 'Pomoc i skróty',
    unknown: 'Brak pomocy dla tego widoku.',
    ask: {
      label: 'Zadaj pytanie',
      placeholder: 'Na przykład: dlaczego pobieranie się nie udaje?',
      button: 'Zapytaj',
      unknown: 'Nie wiem: to pytanie nie odpowiada żadnej spisanej pomocy.',
      stateUnknown: 'Agent nie zgłosił jeszcze stanu pobierania.',
      keywords: {
        state: 'pobiera|pobrani|synchroniz|poczta nie|połącz|konto',
        review: 'przegląd|uwzględni|do przejrzenia|nowe',
        messages: 'wiadomoś|folder|skrzyn|nieprzeczyt',
        threads: 'wątek|wątk|rozmow|konwersac',
        digests: 'podsumowa|streszcz|synte|skrót',
        report: 'raport|tylko do odczytu',
        validation: 'zatwierdz|pacjent|wynik|sprawozdan',
        settings: 'ustawie|język|motyw|wygląd|usunięci|deklarac',
      },
    },
    view: {
      review:
        'Przegląd zbiera to, co nadeszło od Państwa ostatniej wizyty, od najpilniejszych. „Uwzględnione” odkłada wpis do następnej wiadomości.',
      messages:
        'Wiadomości wybranego folderu, od najnowszych. PRAVELON czyta i streszcza; niczego nie wysyła.',
      threads: 'Wątki grupują wiadomości jednej rozmowy.',
      digests:
        'Każde podsumowanie przepisuje dosłownie punkty cytowanych wiadomości; każdy punkt prowadzi do swojego źródła.',
      report:
        'Raport pokazuje przegląd tylko do odczytu: bez decyzji, a okno od ostatniej wizyty pozostaje otwarte.',
      validation:
        'Sprawozdania, których pacjent jest niepewny, czekają tutaj na Państwa decyzję. To Państwo potwierdzają pacjenta; nic nie jest wysyłane bez Państwa kliknięcia.',
      settings:
        'Ustawienia zawierają deklaracje instalacji, Państwa preferencje wyświetlania oraz prawo do usunięcia danych.',
    },
    state: {
      noAccount: 'Na tym komputerze nie jest jeszcze pobierana żadna skrzynka.',
      releveOk: 'Ostatnie pobieranie powiodło się o {time}.',
      relevePending: 'Trwa pierwsze pobieranie.',
      releveFailed: 'Pobieranie poczty kończy się niepowodzeniem: szczegóły u dołu lewej kolumny.',
    },
  },
  kind: {
    label: 'Typ wiadomości',
    correctedByUser: 'poprawione przez Państwa',
    learnedFromSender: 'wywnioskowane z Państwa poprawek dla tego nadawcy',
    fromQuote: 'na podstawie „{quote}”',
    fromSubject: 'na podstawie tematu',
    undecidable: 'żadna wskazówka nie rozstrzyga — bez zgadywania',
    suggested: 'Hestramo proponuje: {kind}',
    apply: 'Wykonaj',
    ignore: 'Pomiń',
    fixPlaceholder: 'Popraw typ…',
    applyToSender: 'i dla wszystkiego od tego nadawcy',
    correctedToast: 'Poprawiono typ: {kind}.',
  },
  kindLabels: {
    code: 'Kod',
    relance: 'Przypomnienie',
    facture: 'Faktura',
    paiement: 'Płatność',
    livraison: 'Dostawa',
    'rendez-vous': 'Wizyta',
    resultat: 'Wynik',
    ordonnance: 'Recepta',
    administratif: 'Administracyjne',
    publicite: 'Reklama',
    notification: 'Powiadomienie',
    inconnu: 'Nieznany typ',
  },
  quarnel: {
    analyse: 'Analizuj za pomocą Quarnel',
    aucunSignal: 'Nie wykryto sygnału',
    suspect: 'Podejrzane',
    arnaqueProbable: 'Prawdopodobne oszustwo',
    indisponible: 'Analiza niedostępna — nie oznacza to, że wiadomość jest bezpieczna',
    refuse: 'Zasady tego konta zabraniają przesłania tej wiadomości do Quarnel.',
    enCours: 'Analiza w toku…',
    engine: 'silnik {version}',
    gaps: {
      one: '{n} kontrola nieoceniona',
      few: '{n} kontrole nieocenione',
      many: '{n} kontroli nieocenionych',
      other: '{n} kontroli nieocenionej',
    },
  },
  shortcuts: {
    title: 'Skróty klawiaturowe',
    search: '/: szukaj',
    openSettings: ',: otwórz ustawienia',
    navigateList: 'Strzałki, Home, End: poruszanie się po liście',
    navigateTabs: 'Strzałki w lewo i w prawo na kartach: zmiana widoku',
    close: 'Esc: zamknij',
    help: '?: ta pomoc',
  },
};
