export const localTranslation = {
  'readingPane.localTranslation.offer': 'This message seems to be in {language}.',
  'readingPane.localTranslation.translateTo': 'Translate into {language}',
  'readingPane.localTranslation.pending':
    'Translating on this device… (the first time, the language is downloaded)',
  'readingPane.localTranslation.onDevice': 'On this device (free)',
  'readingPane.localTranslation.translatedFrom': 'Message translated {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': 'from {language}',
  'readingPane.localTranslation.backToOriginal': 'Show the original',
  'readingPane.localTranslation.notice':
    'Machine translation made on this device; the original text prevails.',
  'readingPane.localTranslation.unavailable':
    'This language cannot be translated on this device yet.',
  'readingPane.localTranslation.failed':
    'The translation could not be made on this device. Try again.',
};
