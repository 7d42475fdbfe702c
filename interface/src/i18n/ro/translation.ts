export const localTranslation = {
  'readingPane.localTranslation.offer': 'Acest mesaj pare să fie în {language}.',
  'readingPane.localTranslation.translateTo': 'Tradu în {language}',
  'readingPane.localTranslation.pending':
    'Traducere pe această stație… (prima dată, limba se descarcă)',
  'readingPane.localTranslation.onDevice': 'Pe această stație (gratuit)',
  'readingPane.localTranslation.translatedFrom': 'Mesaj tradus {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(limba originală: {language})',
  'readingPane.localTranslation.backToOriginal': 'Afișează originalul',
  'readingPane.localTranslation.notice':
    'Traducere automată făcută pe această stație; textul original este cel care face dovada.',
  'readingPane.localTranslation.unavailable':
    'Această limbă nu poate fi încă tradusă pe această stație.',
  'readingPane.localTranslation.failed':
    'Traducerea nu s-a putut face pe această stație. Încercați din nou.',
};
