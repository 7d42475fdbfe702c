export const localTranslation = {
  'readingPane.localTranslation.offer': 'Zdi se, da je to sporočilo v jeziku: {language}.',
  'readingPane.localTranslation.translateTo': 'Prevedi v jezik: {language}',
  'readingPane.localTranslation.pending':
    'Prevajanje na tem računalniku … (prvič se prenese jezik)',
  'readingPane.localTranslation.onDevice': 'Na tem računalniku (brezplačno)',
  'readingPane.localTranslation.translatedFrom': 'Sporočilo je prevedeno {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(izvirni jezik: {language})',
  'readingPane.localTranslation.backToOriginal': 'Prikaži izvirnik',
  'readingPane.localTranslation.notice':
    'Strojni prevod, narejen na tem računalniku; velja izvirno besedilo.',
  'readingPane.localTranslation.unavailable':
    'Tega jezika na tem računalniku še ni mogoče prevajati.',
  'readingPane.localTranslation.failed':
    'Prevoda na tem računalniku ni bilo mogoče narediti. Poskusite znova.',
};
