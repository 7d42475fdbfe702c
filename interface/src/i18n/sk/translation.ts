export const localTranslation = {
  'readingPane.localTranslation.offer': 'Zdá sa, že táto správa je v jazyku: {language}.',
  'readingPane.localTranslation.translateTo': 'Preložiť do jazyka: {language}',
  'readingPane.localTranslation.pending': 'Preklad na tomto počítači… (prvýkrát sa jazyk sťahuje)',
  'readingPane.localTranslation.onDevice': 'Na tomto počítači (zadarmo)',
  'readingPane.localTranslation.translatedFrom': 'Správa preložená {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(pôvodný jazyk: {language})',
  'readingPane.localTranslation.backToOriginal': 'Zobraziť originál',
  'readingPane.localTranslation.notice':
    'Strojový preklad vykonaný na tomto počítači; rozhodujúci je pôvodný text.',
  'readingPane.localTranslation.unavailable':
    'Tento jazyk zatiaľ nemožno na tomto počítači prekladať.',
  'readingPane.localTranslation.failed':
    'Preklad sa na tomto počítači nepodarilo vykonať. Skúste to znova.',
};
