export const help = {
  'help.title': 'Hilfe',
  'help.close': 'Hilfe schließen',
  'help.ask.label': 'Ihre Frage zur Anwendung',
  'help.ask.submit': 'Fragen',
  'help.ask.unknown':
    'Ich weiß es nicht: Nichts in der Dokumentation von Voldrane beantwortet diese Frage. Hier erfahren Sie, wen Sie fragen können.',
  'help.ask.contact': 'Der Support Ihrer Einrichtung oder das vollständige Handbuch (README.md).',
  'help.fallback.pending':
    'Nichts in der schriftlichen Hilfe: Hestramo durchsucht die Dokumentation …',
  'help.fallback.unavailable':
    'Hestramo ist nicht erreichbar: Nur die schriftliche Hilfe des Produkts wurde herangezogen.',
  'help.fallback.disabled':
    'Hestramo ist nicht aktiviert: Nur die schriftliche Hilfe des Produkts wurde herangezogen.',
  'help.source': 'Quelle: {source}',
  'help.topics': 'Häufige Fragen',
  'help.plan': 'Ich kann das für Sie erledigen:',
  'help.mail.q1': 'Wie erkenne ich eine betrügerische Nachricht?',
  'help.mail.a1':
    'Prüfen Sie die tatsächliche Adresse des Absenders, seien Sie vorsichtig bei unerwarteten Links und Anhängen und nutzen Sie im Zweifel die Meldeschaltfläche im Lesebereich.',
  'help.mail.q2': 'Wie suche ich Nachrichten und lege Sortierregeln an?',
  'help.mail.a2':
    'Geben Sie Ihre Suchbegriffe in das Suchfeld der Liste ein; Regeln werden unter Einstellungen > Regeln angelegt und legen eingehende Nachrichten im gewählten Ordner ab.',
  'help.mail.q3': 'Wie verschlüssele ich eine Nachricht Ende-zu-Ende?',
  'help.mail.a3':
    'Dieser Arbeitsplatz signiert und verschlüsselt keine Nachrichten. Ist „Verschlüsselung beim Senden vorschreiben“ angekreuzt, wird das Senden abgelehnt, und das Verfassen-Fenster nennt den Grund.',
  'help.mail.q4': 'Wie lege ich einen Ordner an, benenne ihn um oder lösche ihn?',
  'help.mail.a4':
    'Unter der Ordnerliste legt „Neuer Ordner“ einen an; „Weitere Aktionen“ benennt den ausgewählten Ordner nach Bestätigung um oder löscht ihn.',
  'help.contacts.q1': 'Wie füge ich einen Kontakt zum Adressbuch hinzu?',
  'help.contacts.a1':
    'Im Bereich Kontakte öffnet „Neuer Kontakt“ die Kontaktkarte; aus einer Nachricht übernimmt die Aktion „Zu den Kontakten hinzufügen“ Namen und Adresse des Absenders.',
  'help.agenda.q1': 'Wie lege ich einen Termin im Kalender an?',
  'help.agenda.a1':
    'Klicken Sie im Bereich Kalender auf ein Zeitfenster oder auf „Neuer Termin“; ein Termin kann auch aus einer geöffneten Nachricht angelegt werden.',
  'help.tasks.q1': 'Wie behalte ich meine Aufgaben und ihre Fälligkeiten im Blick?',
  'help.tasks.a1':
    'Der Bereich Aufgaben listet Ihre Aufgaben auf; jede kann eine Fälligkeit, eine Priorität und eine Erinnerung haben. Überfällige Aufgaben werden am Symbol gezählt.',
  'help.notes.q1': 'Wo mache ich Notizen?',
  'help.notes.a1':
    'Der Bereich Notizen bewahrt Ihre Notizen nach Listen geordnet auf und synchronisiert sie mit Ihren Geräten.',
  'help.feeds.q1': 'Wie folge ich einem Feed?',
  'help.feeds.a1':
    'Fügen Sie im Bereich Feeds die https-Adresse des Feeds ein und wählen Sie „Folgen“; ungelesene Artikel werden am Symbol gezählt.',
  'help.settings.q1': 'Wo stelle ich die Anwendung ein?',
  'help.settings.a1':
    'Das Zahnrad unten in der Leiste öffnet die Einstellungen: Darstellung, Sicherheit, Benachrichtigungen, Konten, Tastenkürzel und Assistent.',
  'help.settings.q2': 'Wie funktioniert die Offline-Speicherung?',
  'help.settings.a2':
    'Die Nachrichten werden verschlüsselt auf dem Arbeitsplatz gespeichert; wie lange sie offline aufbewahrt werden, stellen Sie unter Einstellungen > Speicher ein.',
  'help.settings.q3': 'Wie füge ich ein IMAP-Postfach hinzu?',
  'help.settings.a3':
    'Einstellungen > Konten > Hinzufügen: Geben Sie Adresse, Benutzername und Passwort ein; die IMAP- und SMTP-Server werden nach Möglichkeit automatisch ermittelt.',
  'help.settings.q4': 'Wie übertrage ich mein Konto auf ein anderes Gerät?',
  'help.settings.a4':
    'Verbinden Sie das neue Gerät über das Herstellerkonto mit dem angezeigten Code oder dem QR-Code und bestätigen Sie dann die Anmeldung im Browser.',
  'help.lomerand.q1': 'Wie migriere ich ein altes E-Mail-System?',
  'help.lomerand.a1':
    'Der Bereich Migration in den Einstellungen kopiert Nachrichten, Kalender und Kontakte aus einem alten Postfach, mit einem Protokoll jedes Durchlaufs.',
  'help.addons.q1': 'Wie installiere ich ein Modul?',
  'help.addons.a1':
    'Der Bereich Module zeigt den Katalog; jedes signierte Modul nennt vor seiner Aktivierung die angeforderten Berechtigungen.',
  'help.addons.q2': 'Wie entziehe ich einem Modul Berechtigungen?',
  'help.addons.a2':
    'Entziehen Sie in den Details des Moduls eine Berechtigung oder deaktivieren Sie es; „Alle widerrufen“ entzieht sämtliche Berechtigungen.',
  'help.validation.q1':
    'Wie validiere ich Befundberichte, die über den sicheren Gesundheits-Nachrichtendienst eingegangen sind?',
  'help.validation.a1':
    'Wartende Befundberichte erscheinen im Bereich Validierung mit dem Grund ihres Wartens; validieren oder lehnen Sie jeden einzeln ab.',
};
