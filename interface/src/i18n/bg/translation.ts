export const localTranslation = {
  'readingPane.localTranslation.offer': 'Това съобщение изглежда е на език: {language}.',
  'readingPane.localTranslation.translateTo': 'Превод на език: {language}',
  'readingPane.localTranslation.pending':
    'Превеждане на този компютър… (първия път езикът се изтегля)',
  'readingPane.localTranslation.onDevice': 'На този компютър (безплатно)',
  'readingPane.localTranslation.translatedFrom': 'Съобщението е преведено {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(изходен език: {language})',
  'readingPane.localTranslation.backToOriginal': 'Показване на оригинала',
  'readingPane.localTranslation.notice':
    'Машинен превод, направен на този компютър; оригиналният текст е меродавен.',
  'readingPane.localTranslation.unavailable':
    'Този език все още не може да се превежда на този компютър.',
  'readingPane.localTranslation.failed':
    'Преводът не можа да бъде направен на този компютър. Опитайте отново.',
};
