export const accounts = {
  'agent.error.internal': 'Der lokale Maildienst hat einen Fehler festgestellt.',
  'agent.error.stopped': 'Der lokale Maildienst wurde beendet.',
  'agent.error.unavailable': 'Der lokale Maildienst ist nicht gestartet.',
  'agent.error.writeFailed': 'Der lokale Maildienst nimmt keine Anfragen mehr an.',
  'agent.error.timeout': 'Der lokale Maildienst hat nicht rechtzeitig geantwortet.',
  'agent.error.unknownMethod': 'Der lokale Maildienst bietet diese Funktion nicht an.',
  'agent.error.requestTooLong': 'Die Anfrage ist zu groß: Die Anhänge sind zu umfangreich.',
  'agent.error.notProvisionable':
    'Dieses Konto kann nicht an PRAVELON übergeben werden: Seine Einstellungen sind unvollständig.',
  'agent.error.folderNotFound':
    'Dieser Ordner existiert auf dem Server nicht mehr: Er wurde dort gelöscht oder umbenannt.',
  'agent.error.localFolderNotFound':
    'Dieser Ordner ist nicht mehr in der auf diesem Computer gespeicherten Kopie. Versuchen Sie es nach der nächsten Synchronisierung erneut.',
  'agent.error.sourceUnavailableOffline':
    'Der Quelltext dieser Nachricht ist nicht auf diesem Computer gespeichert und kann offline nicht abgerufen werden.',
  'agent.error.bodyUnavailableOffline':
    'Der Inhalt dieser Nachricht ist nicht auf diesem Computer gespeichert und kann offline nicht abgerufen werden: Der Anhang kann nicht geöffnet werden.',
  'agent.error.attachmentNotFound': 'Dieser Anhang ist in der Nachricht nicht zu finden.',
  'agent.error.connectionLost':
    'Die Verbindung zum Mailserver ist während des Vorgangs abgebrochen und konnte nicht wiederhergestellt werden. Versuchen Sie es gleich noch einmal.',
  'agent.error.serverSlow':
    'Der Mailserver antwortet zu langsam: Der Vorgang wurde abgebrochen. Versuchen Sie es später erneut.',
  'agent.error.serverAnswerTooLarge':
    'Der Mailserver hat eine zu große Antwort gesendet, die nicht gelesen werden kann: Der Vorgang wurde abgebrochen.',
  'agent.error.accountOffline':
    'Der Mailserver ist nicht erreichbar: Nur die bereits auf diesem Computer gespeicherten Nachrichten sind verfügbar.',
  'agent.error.oauthProviderUnreachable':
    'Der Anmeldedienst ist nicht erreichbar. Prüfen Sie die Netzwerkverbindung und versuchen Sie es erneut.',
  'agent.error.oauthProviderUnavailable':
    'Der Anmeldedienst ist derzeit nicht verfügbar. Versuchen Sie es später erneut.',
  'agent.error.oauthRecordInvalid':
    'Die für dieses Postfach gespeicherte Anmeldung ist nicht mehr verwendbar: Verbinden Sie das Postfach erneut.',
  'agent.error.diskFull':
    'Datenträger voll: Geben Sie Speicherplatz auf dem Datenträger frei (Papierkorb leeren, große Dateien löschen) und versuchen Sie es dann erneut.',
  'agent.error.keyringLocked':
    'Nicht gespeichert: Schlüsselbund gesperrt. Entsperren Sie den Systemschlüsselbund und wählen Sie im Hinweisbalken „Erneut versuchen“; bis dahin wird nichts gespeichert.',
  'agent.error.storesShut':
    'Nicht gespeichert: Ihre gespeicherten Daten bleiben geschlossen, weil der Passwortspeicher beschädigt ist (siehe Hinweisbalken).',
  'agent.error.localPortTaken':
    'Ein anderes Programm belegt den lokalen Port, den der Dienst dieser Erweiterung nutzt: Es wurde nichts an dieses Programm gesendet.',
  'accounts.localAgent.unavailable':
    'Der lokale Maildienst ist nicht gestartet: Ihre echten Postfächer sind nicht erreichbar und nichts wird versendet. Starten Sie VOLDRANE neu; erscheint die Meldung erneut, muss die Installation geprüft werden.',
  'accounts.refused.notice':
    'Passwort vom Server abgelehnt: {accounts}. Geben Sie das neue ein, um wieder E-Mails zu empfangen und zu senden.',
  'accounts.refused.action': 'Neues Passwort eingeben',
  'accounts.offline.nextTry': 'Nächster automatischer Versuch um {time}.',
  'accounts.offline.notice':
    'Offline: {accounts}. Bereits synchronisierte E-Mails bleiben lesbar; Ihre Sendungen und Aktionen gehen hinaus, sobald die Verbindung automatisch wiederhergestellt ist.',
  'accounts.mailto.noMailbox':
    'Ein mailto:-Link wartet: Fügen Sie zuerst ein Postfach hinzu, dann öffnet sich die Nachricht.',
  'accounts.mailto.editorBusy':
    'Ein mailto:-Link wartet: Seine Nachricht öffnet sich, sobald die gerade verfasste gesendet oder geschlossen ist.',
  'accounts.keyStore.file':
    'Auf diesem Arbeitsplatz antwortet kein Systemschlüsselbund (Secret Service): Der Schlüssel, der Ihre Daten verschlüsselt, liegt in einer Datei, die nur Sie lesen können. Installieren Sie gnome-keyring (oder einen anderen Secret Service wie KeePassXC) und starten Sie VOLDRANE neu: Der Schlüssel wird dort abgelegt und die Datei gelöscht.',
  'accounts.keyStore.memory':
    'Kein Systemschlüsselbund (Secret Service) antwortet und der Schlüssel Ihrer gespeicherten Daten ist nicht auffindbar: Nichts, was Sie jetzt tun, bleibt beim Schließen erhalten. Installieren oder starten Sie gnome-keyring (oder einen anderen Secret Service) und starten Sie VOLDRANE neu.',
  'accounts.keyStore.fileLocked':
    'Der Systemschlüsselbund ist gesperrt: Der Schlüssel, der Ihre Daten verschlüsselt, bleibt in einer Datei, die nur Sie lesen können. Entsperren Sie den Schlüsselbund und versuchen Sie es erneut: Der Schlüssel wird dorthin verschoben und die Datei gelöscht.',
  'accounts.keyStore.fileNoKeyring':
    'Auf diesem Arbeitsplatz wurde noch kein Schlüsselbund angelegt, oder das Fenster zum Anlegen wurde abgebrochen: Der Schlüssel, der Ihre Daten verschlüsselt, liegt in einer Datei, die nur Sie lesen können. Legen Sie den Schlüsselbund an (oder entsperren Sie ihn), wenn das System danach fragt, und versuchen Sie es erneut: Der Schlüssel wird dorthin verschoben und die Datei gelöscht.',
  'accounts.keyStore.fileRefused':
    'Der Systemschlüsselbund hat geantwortet, sich aber geweigert, den Schlüssel aufzubewahren, der Ihre Daten verschlüsselt: Er bleibt in einer Datei, die nur Sie lesen können. Prüfen Sie, ob der Schlüsselbund neue Einträge annimmt (er kann schreibgeschützt oder voll sein), und versuchen Sie es erneut: Der Schlüssel wird dorthin verschoben und die Datei gelöscht.',
  'accounts.keyStore.locked':
    'Der Systemschlüsselbund ist gesperrt oder gibt den Schlüssel Ihrer gespeicherten Daten nicht heraus: Sie bleiben unversehrt, aber geschlossen, und nichts, was Sie jetzt tun, bleibt erhalten. Entsperren Sie den Schlüsselbund und versuchen Sie es erneut.',
  'accounts.keyStore.noKeyring':
    'Auf diesem Arbeitsplatz ist kein Schlüsselbund geöffnet, oder das Fenster zum Anlegen wurde abgebrochen: Der Schlüssel Ihrer gespeicherten Daten ist nicht auffindbar. Sie bleiben unversehrt, aber geschlossen, und nichts, was Sie jetzt tun, bleibt erhalten. Entsperren Sie den Schlüsselbund, der diesen Schlüssel enthält (oder legen Sie ihn an), und versuchen Sie es erneut.',
  'accounts.keyStore.retry': 'Erneut versuchen',
  'accounts.storesSetAside':
    'Gespeicherte Daten waren unlesbar: VOLDRANE wurde ohne sie gestartet, leer. Beschädigte Kopien aufbewahrt: {stores}.',
  'accounts.cacheSetAside':
    'Die Offline-Kopie der E-Mails von {account} war nicht lesbar: Sie wurde beiseitegelegt, und die E-Mails werden erneut vom Server gelesen. Beschädigte Kopie aufbewahrt: {aside}.',
  'accounts.storesShut':
    'Der Passwortspeicher ist beschädigt: {file}. Er bleibt unverändert, und VOLDRANE wurde ohne Ihre gespeicherten Daten gestartet: Nichts, was Sie jetzt tun, bleibt erhalten. Bewahren Sie diese Datei auf und wenden Sie sich an Ihren Support.',
  'accounts.connectError': 'Verbindung mit {account} nicht möglich: {reason}',
  'accounts.setup.title': 'Fügen Sie Ihr erstes Postfach hinzu',
  'accounts.setup.message':
    'Auf diesem Arbeitsplatz ist noch kein Postfach eingerichtet. Fügen Sie in den Einstellungen ein MSSanté-Postfach oder ein anderes E-Mail-Konto hinzu.',
  'accounts.setup.open': 'Postfach hinzufügen',
  'accounts.demo.name': 'Demokonto',
  'accounts.demo.notice':
    'Demomodus: Der lokale Dienst ist nicht erreichbar. Die angezeigten Nachrichten sind im Speicher gehaltene Beispiele; nichts wird gespeichert oder versendet.',
};

export const pending = {
  'accounts.pending.title': 'Aktionen, die auf den Server warten ({count})',
  'accounts.pending.send': 'Versand von „{subject}“',
  'accounts.pending.move': 'Verschieben von „{subject}“',
  'accounts.pending.delete': 'Löschen von „{subject}“',
  'accounts.pending.flags': 'Markieren von „{subject}“',
  'accounts.pending.receipt': 'Lesebestätigung für „{subject}“',
  'accounts.pending.noSubject': '(kein Betreff)',
  'accounts.pending.recipientsRefused': 'Vom Server abgelehnte Empfänger: {addresses}',
  'accounts.pending.serverUnreachable':
    'Postausgangsserver nicht erreichbar: Die Nachricht geht von selbst hinaus, sobald der Server antwortet.',
  'accounts.pending.retry': 'Erneut versuchen',
  'accounts.pending.discard': 'Verwerfen',
  'accounts.pending.discardWarning':
    'Diese Aktion wird nie auf dem Server ausgeführt: Die Nachricht oder die Änderung geht verloren.',
  'accounts.pending.discardConfirm': 'Verwerfen bestätigen',
  'accounts.pending.keep': 'Behalten',
  'accounts.pending.lostSend':
    'Eine Nachricht, die auf den Versand wartete, ist möglicherweise verloren: Der lokale Zwischenspeicher dieses Kontos war beschädigt und konnte nicht gelesen werden. Prüfen Sie die gesendeten Elemente und senden Sie die Nachricht bei Bedarf erneut.',
  'accounts.pending.lostSendRead': 'Verstanden',
};
