export const localTranslation = {
  'readingPane.localTranslation.offer': 'Šķiet, ka šī vēstule ir šādā valodā: {language}.',
  'readingPane.localTranslation.translateTo': 'Tulkot šādā valodā: {language}',
  'readingPane.localTranslation.pending':
    'Tulko šajā datorā… (pirmajā reizē valoda tiek lejupielādēta)',
  'readingPane.localTranslation.onDevice': 'Šajā datorā (bez maksas)',
  'readingPane.localTranslation.translatedFrom': 'Tulkota vēstule {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(oriģinālvaloda: {language})',
  'readingPane.localTranslation.backToOriginal': 'Rādīt oriģinālu',
  'readingPane.localTranslation.notice':
    'Mašīntulkojums veikts šajā datorā; noteicošais ir oriģinālais teksts.',
  'readingPane.localTranslation.unavailable': 'Šo valodu šajā datorā vēl nevar tulkot.',
  'readingPane.localTranslation.failed': 'Tulkojumu šajā datorā neizdevās veikt. Mēģiniet vēlreiz.',
};
