export const localTranslation = {
  'readingPane.localTranslation.offer': 'Panašu, kad šis laiškas parašytas kalba: {language}.',
  'readingPane.localTranslation.translateTo': 'Versti į kalbą: {language}',
  'readingPane.localTranslation.pending':
    'Verčiama šiame kompiuteryje… (pirmą kartą atsisiunčiama kalba)',
  'readingPane.localTranslation.onDevice': 'Šiame kompiuteryje (nemokamai)',
  'readingPane.localTranslation.translatedFrom': 'Išverstas laiškas {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(originalo kalba: {language})',
  'readingPane.localTranslation.backToOriginal': 'Rodyti originalą',
  'readingPane.localTranslation.notice':
    'Mašininis vertimas atliktas šiame kompiuteryje; autentiškas yra originalo tekstas.',
  'readingPane.localTranslation.unavailable': 'Ši kalba šiame kompiuteryje dar neverčiama.',
  'readingPane.localTranslation.failed':
    'Šiame kompiuteryje išversti nepavyko. Bandykite dar kartą.',
};
