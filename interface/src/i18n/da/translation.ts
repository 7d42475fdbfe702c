export const localTranslation = {
  'readingPane.localTranslation.offer': 'Meddelelsen ser ud til at være på {language}.',
  'readingPane.localTranslation.translateTo': 'Oversæt til {language}',
  'readingPane.localTranslation.pending':
    'Oversætter på denne arbejdsstation… (første gang downloades sproget)',
  'readingPane.localTranslation.onDevice': 'På denne arbejdsstation (gratis)',
  'readingPane.localTranslation.translatedFrom': 'Meddelelsen er oversat {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(originalsprog: {language})',
  'readingPane.localTranslation.backToOriginal': 'Vis originalen',
  'readingPane.localTranslation.notice':
    'Maskinoversættelse udført på denne arbejdsstation; originalteksten er gældende.',
  'readingPane.localTranslation.unavailable':
    'Dette sprog kan endnu ikke oversættes på denne arbejdsstation.',
  'readingPane.localTranslation.failed':
    'Oversættelsen kunne ikke udføres på denne arbejdsstation. Prøv igen.',
};
