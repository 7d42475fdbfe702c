export const localTranslation = {
  'readingPane.localTranslation.offer': 'Dit bericht lijkt in het {language} te zijn.',
  'readingPane.localTranslation.translateTo': 'Vertalen naar het {language}',
  'readingPane.localTranslation.pending':
    'Bezig met vertalen op deze werkplek… (de eerste keer wordt de taal gedownload)',
  'readingPane.localTranslation.onDevice': 'Op deze werkplek (gratis)',
  'readingPane.localTranslation.translatedFrom': 'Bericht vertaald {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(oorspronkelijke taal: {language})',
  'readingPane.localTranslation.backToOriginal': 'Origineel tonen',
  'readingPane.localTranslation.notice':
    'Automatische vertaling gemaakt op deze werkplek; de oorspronkelijke tekst is bepalend.',
  'readingPane.localTranslation.unavailable':
    'Deze taal kan op deze werkplek nog niet worden vertaald.',
  'readingPane.localTranslation.failed':
    'De vertaling kon niet op deze werkplek worden gemaakt. Probeer het opnieuw.',
};
