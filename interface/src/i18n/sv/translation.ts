export const localTranslation = {
  'readingPane.localTranslation.offer': 'Meddelandet verkar vara på {language}.',
  'readingPane.localTranslation.translateTo': 'Översätt till {language}',
  'readingPane.localTranslation.pending':
    'Översätter på den här arbetsstationen… (första gången laddas språket ned)',
  'readingPane.localTranslation.onDevice': 'På den här arbetsstationen (gratis)',
  'readingPane.localTranslation.translatedFrom': 'Meddelandet översatt {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(originalspråk: {language})',
  'readingPane.localTranslation.backToOriginal': 'Visa originalet',
  'readingPane.localTranslation.notice':
    'Maskinöversättning gjord på den här arbetsstationen; originaltexten gäller.',
  'readingPane.localTranslation.unavailable':
    'Språket kan ännu inte översättas på den här arbetsstationen.',
  'readingPane.localTranslation.failed':
    'Översättningen kunde inte göras på den här arbetsstationen. Försök igen.',
};
