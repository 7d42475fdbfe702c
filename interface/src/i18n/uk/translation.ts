export const localTranslation = {
  'readingPane.localTranslation.offer': 'Схоже, це повідомлення написано мовою: {language}.',
  'readingPane.localTranslation.translateTo': 'Перекласти мовою: {language}',
  'readingPane.localTranslation.pending':
    'Переклад на цьому комп’ютері… (першого разу мова завантажується)',
  'readingPane.localTranslation.onDevice': 'На цьому комп’ютері (безкоштовно)',
  'readingPane.localTranslation.translatedFrom': 'Повідомлення перекладено {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(мова оригіналу: {language})',
  'readingPane.localTranslation.backToOriginal': 'Показати оригінал',
  'readingPane.localTranslation.notice':
    'Машинний переклад виконано на цьому комп’ютері; автентичним є оригінальний текст.',
  'readingPane.localTranslation.unavailable':
    'Ця мова поки що не перекладається на цьому комп’ютері.',
  'readingPane.localTranslation.failed':
    'Не вдалося виконати переклад на цьому комп’ютері. Повторіть спробу.',
};
