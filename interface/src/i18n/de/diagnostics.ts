export const diagnostics = {
  'diagnostics.report': 'Melden',
  'diagnostics.title': 'Diagnosebericht',
  'diagnostics.intro':
    'Dieser Bericht hilft dem VOLDRANE-Team, ein Problem zu verstehen. Adressen darin sind unkenntlich gemacht.',
  'diagnostics.comment': 'Beschreiben Sie, was passiert ist (optional)',
  'diagnostics.preview': 'Vorschau des Protokolls',
  'diagnostics.loading': 'Protokoll wird gelesen …',
  'diagnostics.empty': 'Das Protokoll ist leer.',
  'diagnostics.compose': 'An {address} senden',
  'diagnostics.save': 'Speichern',
  'diagnostics.close': 'Schließen',
  'diagnostics.outcome.noAccount': 'Derzeit kann kein Postfach diesen Bericht senden.',
  'diagnostics.outcome.saved': 'Bericht gespeichert.',
  'diagnostics.outcome.sent': 'Bericht versandbereit.',
  'diagnostics.mailSubject': 'VOLDRANE-Diagnosebericht {version}',
  'diagnostics.mailBody': 'Das Diagnoseprotokoll ist angehängt ({file}, Version {version}).',
};
