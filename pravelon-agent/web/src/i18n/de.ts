/** German: the same keys and placeholders as the French pack. */

import type { Pack } from './pack.ts';

export const de: Pack = {
  boot: {
    agentUnreachable: 'Agent nicht erreichbar: {message}',
    loadFailed: 'Diese Ansicht konnte nicht geladen werden: {message}',
  },
  auth: {
    title: 'Anmeldung erforderlich',
    body: 'PRAVELON fasst Ihre Korrespondenz zusammen: Melden Sie sich mit Ihrer Zortak-Identität an, um fortzufahren.',
    button: 'Mit Zortak anmelden',
    noAccount: 'Noch kein Konto?',
    registerLink: 'Zortak-Konto anlegen',
    workstation:
      'Öffnen Sie PRAVELON aus dem E-Mail-Programm dieses Computers: Diese Seite öffnet sich nur über dessen Link.',
    framed:
      'Die Anmeldung erfolgt in einem separat geöffneten PRAVELON-Tab, nicht im E-Mail-Programm: Öffnen Sie http://127.0.0.1:7845 in Ihrem Browser, melden Sie sich an und kehren Sie dann hierher zurück.',
  },
  accountAdd: {
    failedTitle: 'Das Postfach konnte nicht hinzugefügt werden',
    title: 'Ihr Postfach hinzufügen',
    repairTitle: 'Zugangsdaten von {address} korrigieren',
    body: 'PRAVELON ruft das Postfach auf diesem Arbeitsplatz ab und sendet nichts: weder Antworten noch Nachrichten. Die Zugangsdaten bleiben auf diesem Gerät.',
    operatorLabel: 'Art des Postfachs',
    operatorStandard: 'Standard-Postfach',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adresse',
    passwordLabel: 'App-Passwort',
    passwordHint:
      'Erstellt in den Sicherheitseinstellungen Ihres E-Mail-Dienstes; nicht unbedingt Ihr übliches Passwort.',
    tokenLabel: 'Pro-Santé-Connect-Token',
    tokenHint: 'Erhalten durch Anmeldung mit CPS- oder e-CPS-Karte.',
    advanced: 'Erweiterte Einstellungen',
    hostLabel: 'IMAP-Server',
    hostPlaceholder: 'automatisch erkannt',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Verschlüsselung',
    secureAuto: 'Automatisch',
    secureYes: 'Ja (TLS)',
    secureNo: 'Nein (STARTTLS)',
    mailboxLabel: 'Ordner',
    submit: 'Testen und verbinden',
    cancel: 'Abbrechen',
  },
  nav: {
    switchAccount: 'Konto wechseln (aktuell: {address})',
    resizeSidebar: 'Breite der Ordnerspalte ändern',
    resizeList: 'Breite der Liste ändern',
    settings: 'Einstellungen',
    settingsUndeclared: 'Einstellungen — Status der Installation nie angegeben',
    publisher: 'Herausgegeben von CALWEND',
    noAccount: 'kein Konto',
    skipToContent: 'Zum Inhalt springen',
    unreadCount: { one: '{n} ungelesen', other: '{n} ungelesen' },
  },
  privacy: {
    localLabel: 'Lokale Verarbeitung',
    localNote: 'Keine Daten verlassen dieses Gerät.',
    unencryptedLabel: 'Unverschlüsselter Speicher',
    unencryptedNote:
      'Die abgerufenen Nachrichten werden auf diesem Arbeitsplatz ohne Verschlüsselung des Speichers aufbewahrt.',
  },
  releve: {
    pending: 'Erster Abruf läuft …',
    lastAt: 'E-Mails abgerufen um {time}',
    failed: 'Der E-Mail-Abruf schlägt fehl',
    failedNote: 'Die Übersicht zeigt nur, was bereits abgerufen war.',
    staleNote:
      'Noch kein Abruf war erfolgreich — die Übersicht zeigt nur, was bereits im Speicher liegt.',
    since: 'Seit {date}',
    lastGood: 'Letzter erfolgreicher Abruf: {date}',
    neverGood: 'Noch kein Abruf war erfolgreich',
    serverAnswer: 'Antwort des Servers: {detail}',
    repair: 'Zugangsdaten korrigieren',
    problem: {
      auth: {
        title: 'Zugangsdaten vom Server abgelehnt',
        action:
          'Das App-Passwort ist möglicherweise abgelaufen oder wurde widerrufen: Geben Sie ein neues ein.',
      },
      tls: {
        title: 'Sichere Verbindung nicht möglich',
        action:
          'Das Zertifikat oder die Verschlüsselung des Servers wird nicht akzeptiert: Prüfen Sie Server und Port.',
      },
      quota: {
        title: 'Der Anbieter begrenzt die Verbindungen',
        action:
          'Zu viele Verbindungen oder Kontingent erreicht: Der nächste Abruf versucht es von selbst erneut.',
      },
      mailbox: {
        title: 'Ordner auf dem Server nicht gefunden',
        action:
          'Der abgerufene Ordner existiert nicht (mehr): Prüfen Sie seinen Namen in den erweiterten Einstellungen.',
      },
      network: {
        title: 'Mailserver nicht erreichbar',
        action:
          'Prüfen Sie die Internetverbindung des Arbeitsplatzes; der nächste Abruf versucht es erneut.',
      },
      unknown: {
        title: 'Der Abruf ist fehlgeschlagen',
        action: 'Die Ursache konnte nicht ermittelt werden; der nächste Abruf versucht es erneut.',
      },
      'never-provisioned': {
        title: 'Kein Postfach übermittelt',
        action: 'Öffnen Sie Voldrane, damit es die Postfächer an PRAVELON übermittelt.',
      },
      'not-reprovisioned': {
        title: 'Warten auf das E-Mail-Programm',
        action:
          'Voldrane übermittelt das Postfach beim Start; öffnen Sie es, wenn dies länger dauert.',
      },
      misconfigured: {
        title: 'Abruf falsch eingerichtet',
        action:
          'Die Einstellungen des Postfachs sind unlesbar oder unvollständig: Korrigieren Sie sie.',
      },
      disabled: {
        title: 'Abruf deaktiviert',
        action: 'Der automatische Abruf ist in dieser Installation abgeschaltet.',
      },
      stale: {
        title: 'Kein aktueller Abruf',
        action:
          'Der Abruf gelingt seit Langem nicht mehr, ohne einen Fehler zu melden: Starten Sie PRAVELON neu.',
      },
      'agent-unreachable': {
        title: 'Agent nicht erreichbar',
        action:
          'Die Engine von PRAVELON antwortet nicht; diese Seite setzt von selbst fort, sobald sie wieder verfügbar ist.',
      },
    },
  },
  search: {
    placeholder: 'Suchen',
    resultsStatus: { one: '{n} Ergebnis.', other: '{n} Ergebnisse.' },
  },
  tabs: {
    review: 'Übersicht',
    messages: 'Nachrichten',
    threads: 'Verläufe',
    digests: 'Zusammenfassungen',
    report: 'Bericht',
    validation: 'Validierung',
    pendingCount: '{n} ausstehend',
  },
  errors: {
    delai:
      'Pravelon braucht zu lange für eine Antwort: Das Postfach ist umfangreich und die Berechnung konnte nicht abgeschlossen werden. Warten Sie einen Moment und versuchen Sie es erneut — es ist nichts verloren gegangen.',
    'agent-arrete':
      'Die Engine von Pravelon antwortet nicht mehr: Sie wurde beendet oder startet neu. Schließen Sie Pravelon und öffnen Sie es erneut aus Voldrane; besteht das Problem weiter, beenden Sie Voldrane und starten Sie es neu.',
    'session-expiree':
      'Ihre Sitzung ist abgelaufen. Melden Sie sich erneut an, um fortzufahren: Es wurde nichts geändert.',
    'acces-revoque':
      'Ihr Zugang zu Pravelon wurde von der Administration der Praxis entzogen. Wenden Sie sich an sie, wenn Sie dies für einen Irrtum halten.',
    'acces-refuse':
      'Diese Aktion ist für Ihr Konto oder Ihre Rolle nicht erlaubt (zum Beispiel hat das Sekretariat keinen Zugriff auf klinische Inhalte).',
    version:
      'Pravelon und seine Engine haben nicht dieselbe Version. Schließen Sie Pravelon und öffnen Sie es erneut; besteht das Problem weiter, aktualisieren Sie Voldrane (Einstellungen › Updates).',
    'compte-inconnu':
      'Dieses Postfach ist Pravelon nicht (mehr) bekannt: Es wurde möglicherweise entfernt. Öffnen Sie Pravelon in Voldrane erneut, damit es erneut übermittelt wird; andernfalls fügen Sie es wieder hinzu („Ihr Postfach hinzufügen“).',
    introuvable:
      'Dieses Element existiert nicht mehr: Es wurde seit der Anzeige gelöscht, verschoben oder bereits bearbeitet. Laden Sie die Ansicht neu.',
    'saisie-incomplete':
      'Für diese Aktion fehlt eine Angabe (Auswahl, Adresse, Name oder Signatur). Ergänzen Sie sie und versuchen Sie es erneut.',
    'trop-volumineux':
      'Die Anfrage ist zu umfangreich (zu viele ausgewählte Elemente oder zu langer Text). Verkleinern Sie die Auswahl und versuchen Sie es erneut.',
    'garde-fou':
      'Pravelon hat dieses Ergebnis verworfen: Ein Wert fand sich nicht wortwörtlich in der ursprünglichen Nachricht. Aus Sicherheitsgründen bleibt der Eintrag in seiner ursprünglichen Fassung, ohne Erfundenes.',
    'assistance-indisponible':
      'Die KI-Unterstützung konnte nicht antworten (Dienst nicht verfügbar oder Antwort unbrauchbar). Der Eintrag bleibt in seiner ursprünglichen Fassung, ohne KI; versuchen Sie es später erneut.',
    'base-occupee':
      'Die Datenbank von Pravelon ist belegt (ein E-Mail-Abruf läuft). Versuchen Sie es in einigen Sekunden erneut.',
    disque:
      'Pravelon kann nicht mehr auf die Festplatte schreiben (Festplatte voll oder unzureichende Rechte). Schaffen Sie Platz und versuchen Sie es dann erneut.',
    'reference-manquante':
      'Ein verknüpftes Element existiert nicht mehr (Postfach oder Behandelnder zwischenzeitlich gelöscht). Laden Sie Pravelon neu und versuchen Sie es erneut.',
    'deja-en-cours':
      'Dieser Vorgang läuft bereits. Warten Sie, bis er abgeschlossen ist, bevor Sie ihn erneut starten.',
    'deja-decide':
      'Dieser Eintrag wurde bereits bearbeitet. Öffnen Sie ihn zuerst wieder, wenn Sie die Entscheidung ändern möchten.',
    'identite-non-verifiee':
      'Die Identität des Patienten ist nicht durch den Teledienst INSi verifiziert: Es wurde nichts übermittelt. Prüfen Sie die Identität und versuchen Sie es erneut.',
    'source-modifiee':
      'Die ursprüngliche Nachricht hat sich seit der Anzeige geändert: Der Befundbericht stimmt nicht mehr überein. Laden Sie die Ansicht neu und prüfen Sie vor dem Bestätigen.',
    'document-invalide':
      'Das zu übermittelnde Dokument ist unvollständig (eine Pflichtangabe fehlt). Es wurde nichts gesendet; vervollständigen Sie die Akte und versuchen Sie es erneut.',
    'politique-sortie':
      'Die Sicherheitsrichtlinie der Installation verbietet das Senden dieser Daten an diesen Dienst. Nichts hat den Arbeitsplatz verlassen.',
    'segur-non-configure':
      'Die Übermittlung von Befundberichten ist in dieser Installation noch nicht eingerichtet (Absender nicht angemeldet). Wenden Sie sich an Ihren Support.',
    'voie-indisponible':
      'Der gewählte Übermittlungsweg ist nicht verfügbar. Es wurde nichts gesendet; versuchen Sie es später erneut oder wenden Sie sich an Ihren Support.',
    'adresse-illisible':
      'Pravelon findet den Server dieser Adresse nicht. Prüfen Sie die Adresse oder geben Sie den Mailserver von Hand an.',
    'mailiz-psc':
      'Ein Mailiz-Postfach wird über Pro Santé Connect (CPS- oder e-CPS-Karte) geöffnet, nicht per Passwort. Melden Sie sich erneut über Pro Santé Connect an.',
    'mot-de-passe-requis':
      'Sowohl die Adresse als auch das App-Passwort des Postfachs sind erforderlich.',
    'non-supporte': 'Diese Aktion ist in dieser Installation nicht verfügbar.',
    'connexion-boite':
      'Die Verbindung zum Postfach ist fehlgeschlagen. Einzelheiten finden Sie unten.',
    inconnu:
      'Ein unerwarteter Fehler ist aufgetreten. Versuchen Sie es erneut; wiederholt er sich, sind seine Einzelheiten im Diagnoseprotokoll vermerkt, das an den Support gesendet wird.',
  },
  common: {
    close: 'Schließen',
    none: 'keine',
    networkError: 'Agent nicht erreichbar. Prüfen Sie die Verbindung und versuchen Sie es erneut.',
    working: 'Wird bearbeitet …',
    busyTask: 'Vorgang läuft',
    noticeClose: 'Benachrichtigung schließen',
    requestError: 'Die Anfrage ist fehlgeschlagen.',
    timeout: 'Keine rechtzeitige Antwort.',
    unknownAccount: 'Unbekanntes Konto.',
    notFound: 'Element nicht gefunden: Es wurde möglicherweise gelöscht oder verschoben.',
    unknownUser: 'nicht identifizierter Benutzer',
  },
  empty: {
    noAccount: 'Kein Konto. Starten Sie zuerst einen Abruf.',
    noResults: 'Keine Ergebnisse.',
    selectEntry: 'Wählen Sie links einen Eintrag, um ihn zu lesen.',
    nothingToReview: 'Nichts zu prüfen.',
    noThreads: 'Keine Verläufe.',
    nothingToValidate: 'Nichts zu validieren.',
    noMessages: 'Keine Nachrichten in diesem Ordner.',
    loading: 'Wird geladen …',
    noDigests: 'Noch keine Zusammenfassungen.',
  },
  review: {
    mailboxes: 'Postfächer in der Übersicht',
    accountsLegend: 'Postfächer der Übersicht',
    excludedByGuard: {
      one: '{n} Eintrag durch die Verankerungsprüfung verworfen: Ein Wert fand sich nicht in der Nachricht.',
      other:
        '{n} Einträge durch die Verankerungsprüfung verworfen: Ein Wert fand sich nicht in der Nachricht.',
    },
    upToDateTitle: 'Alles ist berücksichtigt.',
    upToDateNote: 'Neue Nachrichten erscheinen hier beim nächsten Abruf.',
    since: 'Seit Ihrem letzten Besuch am {date}.',
    countWithNew: { one: '{n} Nachricht{extra}', other: '{n} Nachrichten{extra}' },
    patients: 'Patienten: {names}',
    newSuffix: { one: ' · {n} neue', other: ' · {n} neue' },
  },
  decisions: {
    acknowledged: {
      label: 'Zur Kenntnis genommen',
      hint: 'Sie haben gelesen; der Eintrag kehrt zurück, wenn eine neue Nachricht eintrifft.',
    },
    kept: {
      label: 'Behalten',
      hint: 'Der Eintrag bleibt in der Übersicht.',
    },
    archived: {
      label: 'Archivieren',
      hint: 'Den Eintrag aus der Übersicht nehmen und ablegen.',
    },
    deleted: {
      label: 'Löschen',
      hint: 'Den Eintrag endgültig aus der Übersicht entfernen.',
      confirm: 'Bestätigen: endgültig entfernen',
    },
    validatedOn: 'Validiert am {date}',
    reopenedTail: {
      one: ' — durch {n} Nachricht wieder geöffnet',
      other: ' — durch {n} Nachrichten wieder geöffnet',
    },
    unchangedTail: ' — seitdem nichts Neues',
  },
  attentionReasons: {
    'to-verify': { one: '{n} zu prüfender Punkt', other: '{n} zu prüfende Punkte' },
    decisive: { one: '{n} entscheidendes Element', other: '{n} entscheidende Elemente' },
    actionable: 'zu bearbeiten',
    unresolved: 'Akte nicht identifiziert',
    fresh: { one: '{n} neu', other: '{n} neu' },
    omitted: { one: '{n} eingeklappter Punkt', other: '{n} eingeklappte Punkte' },
    volume: { one: '{n} Nachricht', other: '{n} Nachrichten' },
  },
  digest: {
    noneForSender: 'Noch keine Zusammenfassung von {address}.',
    synthesisTitle: 'Synthese',
    extractive: 'wörtlicher Auszug',
    assisted: 'unterstützte Zusammenfassung',
    extractiveNote: 'Jeder Punkt ist wortwörtlich aus der zitierten Nachricht übernommen.',
    noFacts: 'Keine sachlichen Angaben erkannt.',
    omitted: { one: '{n} Punkt nicht angezeigt', other: '{n} Punkte nicht angezeigt' },
    toVerifyHead: 'Zu prüfen — Quellnachricht',
    toVerifyMore: 'Die {n} weiteren zu prüfenden Punkte anzeigen',
    relatedHead: 'Verknüpfte Dokumente',
    relatedTab: 'Verknüpfte Dokumente',
    relatedNone: 'Kein Fentrum-Dokument für diese Akte.',
    dock: {
      label: 'Seitenleiste',
      side: 'Seite wechseln',
      min: 'Verkleinern',
      max: 'Vergrößern',
    },
    sourcesHead: 'Quellen',
    citation: 'Quelle {n} öffnen',
    patientUnknown: 'Patient im Dokument nicht genannt',
    translate: 'In {language} übersetzen',
    translating:
      'Übersetzung auf diesem Arbeitsplatz … (beim ersten Mal wird das Sprachmodell heruntergeladen)',
    machineTranslation:
      'Maschinelle Übersetzung, erstellt auf diesem Arbeitsplatz — maßgeblich ist der Originaltext:',
    translateFailed:
      'Die Übersetzung konnte auf diesem Arbeitsplatz nicht erstellt werden. Versuchen Sie es erneut; der Originaltext bleibt angezeigt.',
    machineTranslationHestramo:
      'Maschinelle Übersetzung durch Hestramo — maßgeblich ist der Originaltext:',
  },
  message: {
    openInHostMissing:
      'Diese Nachricht ist nicht auf der angezeigten Seite des E-Mail-Programms: Sie wurde möglicherweise verschoben.',
    unread: 'ungelesen',
    withAttachments: 'Anhang',
    noSubject: '(kein Betreff)',
    open: 'Öffnen',
    follow: 'Kennzeichnen',
    unfollow: 'Kennzeichnung entfernen',
    markUnread: 'Als ungelesen markieren',
    openInHost: 'Im E-Mail-Programm öffnen',
    moveTo: 'Verschieben nach …',
    delete: 'Löschen',
    hostNotFound: 'Das E-Mail-Programm hat diese Nachricht nicht gefunden.',
    hostFailed: 'Das E-Mail-Programm konnte diese Aktion nicht ausführen.',
    backToDigest: 'Zurück zur Zusammenfassung',
    actions: 'Aktionen für die Nachricht',
    attachmentsHead: 'Anhänge',
    unreadableAttachment: 'ohne OCR unlesbar, nie zusammengefasst',
  },
  reviewReasons: {
    'insi-unavailable': 'Teledienst INSi nicht verfügbar',
    'insi-not-found': 'INSi hat keine Identität gefunden',
    'insi-ambiguous': 'Laut INSi mehrere mögliche Identitäten',
    'insi-not-confirmed': 'Identität von INSi nicht bestätigt',
    'matricule-conflict': 'Kennnummer weicht von der INSi-Angabe ab',
    'traits-mismatch': 'Widersprüchliche Identitätsmerkmale',
    'traits-insufficient': 'Unzureichende Identitätsmerkmale',
    'entity-unclear': 'Patientenakte unsicher',
    'ocr-evidence': 'Inhalt per OCR gelesen',
    'multiple-hprim-attachments': 'Mehrere HPRIM-Dateien in der Nachricht',
    'ins-recu': 'INS aus einem empfangenen Dokument gelesen',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Die im Befundbericht genannte Kennnummer ist nicht die der von INSi gelieferten Identität.',
    traitsMismatch: 'Abweichung bei: {fields}.',
    usedNameOnly:
      'Der Befundbericht nennt nur den Gebrauchsnamen, verglichen mit dem Geburtsnamen.',
    birthDateImpossible: 'Das Geburtsdatum im Befundbericht existiert im Kalender nicht.',
    traitsInsufficient:
      'Verglichene Merkmale: {fields} — nicht genug für eine starke Übereinstimmung.',
    entityAmbiguous: 'Mehrere mögliche Akten: {candidates}.',
    entityNone: 'Keine Patientenakte in der Nachricht erkannt.',
    ocrEvidence:
      'Ein Teil des Inhalts stammt aus einer OCR-Erkennung: Prüfen Sie ihn anhand der Quelle.',
    multipleHprimAttachments:
      'Die Nachricht enthält mehrere HPRIM-Dateien: Ein Laborschreiben kann mehrere Patienten bündeln.',
    insRecu:
      'Die INS stammt aus einem Dokument, das einer E-Mail mit nicht authentifiziertem Absender beigefügt war: Erst Ihre Bestätigung erzeugt ein Dokument.',
  },
  traitLabels: {
    nom: 'Nachname',
    prénom: 'Vorname',
    'date de naissance': 'Geburtsdatum',
    sexe: 'Geschlecht',
  },
  validationQueue: {
    chainNote:
      'Kein INSi-Teledienst an diese Installation angebunden: Kein Befundbericht wird automatisch abgelegt und kein Eintrag kann bestätigt werden.',
    pending: '{n} ausstehend',
    settledSuffix: { one: ' · {n} erledigt', other: ' · {n} erledigt' },
    scanButton: 'Nachrichten durchsuchen',
    unknownPatient: 'Nicht identifizierter Patient',
    confirmedOn: 'Bestätigt am {date}',
    rejectedOn: 'Verworfen am {date}',
    emptyTitle: 'Nichts zu validieren.',
    emptyNote: 'Befundberichte, deren Patient nicht sicher ist, warten hier auf Ihre Entscheidung.',
    scanToast: 'Geprüfte Nachrichten: {scanned} — in der Warteschlange: {queued}.',
  },
  validation: {
    question: 'Welchem Patienten soll „{title}“ zugeordnet werden?',
    claimedHead: 'Was der Befundbericht angibt',
    claimedName: 'Name: {value}',
    claimedBirthDate: 'Geboren am: {value}',
    claimedMatricule: 'Kennnummer: {value}',
    claimedEmpty: 'Der Befundbericht nennt den Patienten nicht.',
    claimedFootnote: 'Eine Angabe, niemals eine Identität.',
    verifiedHead: 'Was der Teledienst liefert',
    verifiedLine: '{names}, geboren am {birthDate}, Geschlecht {sex}',
    verifiedIns: 'INS {matricule} ({kind})',
    verifiedBy: 'Verifiziert am {date} durch {service}',
    unverifiedNote: 'Für diesen Befundbericht wurde keine Identität verifiziert.',
    candidatesHead: 'Genannte Identitäten',
    contentHead: 'Inhalt',
    contentOcr: 'Per OCR gelesen',
    contentVerbatim: 'Text des Befundberichts',
    noFindings: 'Keine Messwerte.',
    valuesNote: 'Werte unverändert übernommen',
    referenceRange: 'Ref. {range}',
    sourceMeta: 'Erhalten am {date} von {sender}',
    sourceHprim: 'HPRIM-Datei',
    sourceAttachment: 'Anhang',
    sourceBody: 'Nachrichtentext',
    viewSource: 'Ursprüngliche Nachricht anzeigen',
    pendingNote: 'Wartet auf Ihre Entscheidung.',
    confirmedBy: 'Bestätigt von {by} am {date}',
    confirmedDocTail: ' — Dokument {id}',
    rejectedBy: 'Verworfen von {by} am {date}',
    rejectedNoteTail: ' — „{note}“',
    reopen: 'Wieder öffnen',
    confidentialityLabel: 'Vertraulichkeit des Dokuments',
    confidentialityPlaceholder: 'Auswählen …',
    confidentialityN: 'Normal',
    confidentialityR: 'Eingeschränkt',
    confidentialityV: 'Streng eingeschränkt',
    confidentialityRequiredNote: 'Wählen Sie eine Vertraulichkeit, um zu bestätigen.',
    confirmButton: 'Ja, das ist {name}',
    rejectButton: 'Gehört nicht zu dieser Patientenakte',
    rejectNoteLabel: 'Grund (optional)',
    cannotConfirmNote:
      'Ohne durch INSi verifizierte Identität kann dieser Eintrag nicht bestätigt werden: Verwerfen Sie ihn oder lassen Sie ihn ausstehend.',
    reopenedToast: 'Eintrag wieder geöffnet.',
    deliveredToast: 'Dokument im MSSanté-Postfach abgelegt.',
    producedToast: 'Dokument erstellt — kein Transportweg angebunden, es wurde nichts gesendet.',
    dismissedToast: 'Befundbericht verworfen. Es wurde nichts gesendet und nichts gelöscht.',
  },
  settings: {
    learnedHead: 'Was die Sortierung gelernt hat',
    learnedNone: 'Noch keine Sortierregel: Ihre Korrekturen des Typs legen welche an.',
    ruleScope: {
      message: 'für die Nachricht',
      sender: 'für den Absender',
      domain: 'für die Domain',
    },
    ruleSource: {
      user: 'von Ihnen korrigiert',
      learned: 'aus Ihren Korrekturen gelernt',
    },
    forget: 'Vergessen',
    forgotten: 'Regel vergessen.',
    practitionersHead: 'Ärzte der Praxis',
    practitionersNone: 'Kein Arzt angegeben.',
    practitionerLabel: 'Einen Arzt angeben',
    practitionerAdd: 'Angeben',
    practitionerAdded: 'Arzt angegeben: {name}.',
    workstationsHead: 'Arbeitsplätze der Praxis',
    workstationsNone: 'Kein gekoppelter Arbeitsplatz.',
    validUntil: 'gültig bis {date}',
    noExpiry: 'ohne Ablaufdatum',
    revoke: 'Widerrufen',
    revoked: 'Arbeitsplatz widerrufen: {name}.',
    revokeFailed: 'Der Arbeitsplatz {name} konnte nicht widerrufen werden.',
    installationHead: 'Diese Installation',
    storeEncrypted: 'Verschlüsselter Speicher auf diesem Arbeitsplatz.',
    storeUnencrypted:
      'Unverschlüsselter Speicher: Die abgerufenen Nachrichten werden auf diesem Arbeitsplatz im Klartext aufbewahrt.',
    noPractitioner: 'kein Arzt zugeordnet',
    title: 'Einstellungen',
    close: 'Schließen',
    declarationsHead: 'Erklärungen',
    declarationsNote: 'Sie sind verbindlich.',
    declaredOn: 'Erklärt am {date}.',
    neverDeclared: 'Nie erklärt — der Standardwert gilt.',
    clientStatus: 'Status der Installation',
    status: {
      standard: 'Standard',
      sensitive: 'Sensibel',
      isolated: 'Isoliert',
    },
    domainSante: 'Medizinisches Vokabular',
    summaryConsent: 'Von der Engine verfasste Zusammenfassung',
    preferencesHead: 'Präferenzen',
    groupByLabel: 'Gruppierung',
    groupBy: {
      entity: 'Nach Akte',
      sender: 'Nach Absender',
      thread: 'Nach Verlauf',
    },
    maxPoints: 'Punkte pro Zusammenfassung',
    language: 'Anzeigesprache',
    themeLabel: 'Darstellung',
    theme: {
      auto: 'System',
      light: 'Hell',
      dark: 'Dunkel',
    },
    erasureHead: 'Recht auf Löschung',
    erasureNote:
      'Geben Sie die Adresse des Postfachs ein, um alles zu löschen, was PRAVELON davon auf diesem Arbeitsplatz aufbewahrt.',
    eraseLabel: 'Zu löschende Adresse: {address}',
    erase: 'Dieses Postfach löschen',
    erased: { one: '{n} Element gelöscht.', other: '{n} Elemente gelöscht.' },
  },
  help: {
    title: 'Hilfe und Tastenkürzel',
    unknown: 'Keine Hilfe für diese Ansicht.',
    ask: {
      label: 'Eine Frage stellen',
      placeholder: 'Zum Beispiel: Warum schlägt der Abruf fehl?',
      button: 'Fragen',
      unknown: 'Das weiß ich nicht: Diese Frage passt zu keiner geschriebenen Hilfe.',
      stateUnknown: 'Der Agent hat noch nichts über den Stand des Abrufs gemeldet.',
      groundingQuestion: 'Frage des Benutzers: {question}',
      degraded: 'Hestramo ist nicht erreichbar: lokale Antwort, ohne KI.',
      aiCredit: 'Antwort erstellt von {provider} (KI).',
      commandPrompt: 'Ausführen: {title}?',
      commandDo: 'Ausführen',
      commandCancel: 'Abbrechen',
      commandDone: 'Erledigt.',
      commandFailed: 'Die Aktion ist fehlgeschlagen. Versuchen Sie es erneut.',
      thinking: {
        1: 'Ich lese Ihre Frage…',
        2: 'Ich sammle die schriftliche Hilfe…',
        3: 'Ich denke nach…',
        4: 'Ich bereite die Antwort vor…',
        5: 'Fast fertig…',
        6: 'Noch einen Moment…',
      },
      keywords: {
        state: 'abruf|abrufen|post kommt|synchronis|verbindung|konto',
        review: 'übersicht|zur kenntnis|erneut prüfen|neu',
        messages: 'nachricht|ordner|postfach|ungelesen',
        threads: 'verlauf|konversation|unterhaltung|austausch',
        digests: 'zusammenfass|digest|synthese|überblick',
        report: 'bericht|schreibgeschützt|nur lesen',
        validation: 'validier|bestätig|patient|befund',
        settings: 'einstellung|sprache|design|darstellung|löschung|angabe',
      },
    },
    view: {
      review:
        'Die Übersicht sammelt, was seit Ihrem letzten Besuch eingetroffen ist, das Dringendste zuerst. „Zur Kenntnis genommen“ legt einen Eintrag bis zur nächsten Nachricht beiseite.',
      messages:
        'Die Nachrichten des gewählten Ordners, die neueste zuerst. PRAVELON liest und fasst zusammen; es sendet nichts.',
      threads: 'Verläufe fassen die Nachrichten einer Unterhaltung zusammen.',
      digests:
        'Jede Zusammenfassung übernimmt die Punkte der zitierten Nachrichten Wort für Wort; jeder Punkt verweist auf seine Quelle.',
      report:
        'Der Bericht zeigt die Übersicht schreibgeschützt: keine Entscheidung, und der Zeitraum seit dem letzten Besuch bleibt offen.',
      validation:
        'Befundberichte, deren Patient nicht sicher ist, warten hier auf Ihre Entscheidung. Sie bestätigen, welcher Patient es ist; ohne Ihren Klick wird nichts gesendet.',
      settings:
        'Die Einstellungen enthalten die Angaben zur Installation, Ihre Anzeigeeinstellungen und das Recht auf Löschung.',
    },
    state: {
      noAccount: 'Auf diesem Arbeitsplatz wird noch kein Postfach abgerufen.',
      releveOk: 'Der letzte Abruf war um {time} erfolgreich.',
      relevePending: 'Der erste Abruf läuft.',
      releveFailed: 'Der E-Mail-Abruf schlägt fehl: Details finden Sie unten in der linken Spalte.',
    },
  },
  kind: {
    label: 'Nachrichtentyp',
    correctedByUser: 'von Ihnen korrigiert',
    learnedFromSender: 'abgeleitet aus Ihren Korrekturen für diesen Absender',
    fromQuote: 'laut „{quote}“',
    fromSubject: 'laut Betreff',
    undecidable: 'kein Hinweis ist eindeutig — nicht geraten',
    suggested: 'Hestramo schlägt vor: {kind}',
    apply: 'Ausführen',
    ignore: 'Ignorieren',
    fixPlaceholder: 'Typ korrigieren …',
    applyToSender: 'und für alles von diesem Absender',
    correctedToast: 'Typ korrigiert: {kind}.',
  },
  kindLabels: {
    code: 'Code',
    relance: 'Erinnerung',
    facture: 'Rechnung',
    paiement: 'Zahlung',
    livraison: 'Lieferung',
    'rendez-vous': 'Termin',
    resultat: 'Ergebnis',
    ordonnance: 'Rezept',
    administratif: 'Verwaltung',
    publicite: 'Werbung',
    notification: 'Benachrichtigung',
    inconnu: 'Unbekannter Typ',
  },
  quarnel: {
    analyse: 'Mit Quarnel analysieren',
    aucunSignal: 'Kein Signal erkannt',
    suspect: 'Verdächtig',
    arnaqueProbable: 'Wahrscheinlich Betrug',
    indisponible:
      'Analyse nicht verfügbar — das bedeutet nicht, dass die Nachricht unbedenklich ist',
    refuse: 'Die Richtlinie dieses Kontos verbietet, diese Nachricht an Quarnel zu senden.',
    enCours: 'Analyse läuft …',
    engine: 'Engine {version}',
    gaps: { one: '{n} Prüfung nicht ausgewertet', other: '{n} Prüfungen nicht ausgewertet' },
  },
  shortcuts: {
    title: 'Tastenkürzel',
    search: '/: suchen',
    openSettings: ',: Einstellungen öffnen',
    navigateList: 'Pfeiltasten, Pos1, Ende: in der Liste bewegen',
    navigateTabs: 'Pfeil links und rechts auf den Tabs: Ansicht wechseln',
    close: 'Esc: schließen',
    help: '?: diese Hilfe',
  },
};
