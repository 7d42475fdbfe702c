export const localTranslation = {
  'readingPane.localTranslation.offer': 'Questo messaggio sembra essere in {language}.',
  'readingPane.localTranslation.translateTo': 'Traduci in {language}',
  'readingPane.localTranslation.pending':
    'Traduzione su questa postazione… (la prima volta la lingua viene scaricata)',
  'readingPane.localTranslation.onDevice': 'Su questa postazione (gratuito)',
  'readingPane.localTranslation.translatedFrom': 'Messaggio tradotto {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(lingua originale: {language})',
  'readingPane.localTranslation.backToOriginal': 'Mostra l’originale',
  'readingPane.localTranslation.notice':
    'Traduzione automatica eseguita su questa postazione; fa fede il testo originale.',
  'readingPane.localTranslation.unavailable':
    'Questa lingua non si può ancora tradurre su questa postazione.',
  'readingPane.localTranslation.failed':
    'Non è stato possibile tradurre su questa postazione. Riprovi.',
};
