export const localTranslation = {
  'readingPane.localTranslation.offer':
    'Úgy tűnik, ez az üzenet a következő nyelven íródott: {language}.',
  'readingPane.localTranslation.translateTo': 'Fordítás erre a nyelvre: {language}',
  'readingPane.localTranslation.pending':
    'Fordítás ezen a számítógépen… (első alkalommal letöltődik a nyelv)',
  'readingPane.localTranslation.onDevice': 'Ezen a számítógépen (ingyenes)',
  'readingPane.localTranslation.translatedFrom': 'Lefordított üzenet {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(eredeti nyelv: {language})',
  'readingPane.localTranslation.backToOriginal': 'Az eredeti megjelenítése',
  'readingPane.localTranslation.notice':
    'Gépi fordítás ezen a számítógépen; az eredeti szöveg az irányadó.',
  'readingPane.localTranslation.unavailable': 'Ez a nyelv még nem fordítható ezen a számítógépen.',
  'readingPane.localTranslation.failed':
    'A fordítás nem sikerült ezen a számítógépen. Próbálja újra.',
};
