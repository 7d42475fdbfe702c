export const localTranslation = {
  'readingPane.localTranslation.offer': 'Diese Nachricht scheint auf {language} zu sein.',
  'readingPane.localTranslation.translateTo': 'In {language} übersetzen',
  'readingPane.localTranslation.pending':
    'Übersetzung auf diesem Arbeitsplatz … (beim ersten Mal wird die Sprache heruntergeladen)',
  'readingPane.localTranslation.onDevice': 'Auf diesem Arbeitsplatz (kostenlos)',
  'readingPane.localTranslation.translatedFrom': 'Nachricht übersetzt {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(Ausgangssprache: {language})',
  'readingPane.localTranslation.backToOriginal': 'Original anzeigen',
  'readingPane.localTranslation.notice':
    'Maschinelle Übersetzung auf diesem Arbeitsplatz; maßgeblich ist der Originaltext.',
  'readingPane.localTranslation.unavailable':
    'Diese Sprache kann auf diesem Arbeitsplatz noch nicht übersetzt werden.',
  'readingPane.localTranslation.failed':
    'Die Übersetzung konnte auf diesem Arbeitsplatz nicht erstellt werden. Versuchen Sie es erneut.',
};
