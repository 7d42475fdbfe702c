export const localTranslation = {
  'readingPane.localTranslation.offer': 'Zdá se, že tato zpráva je v jazyce: {language}.',
  'readingPane.localTranslation.translateTo': 'Přeložit do jazyka: {language}',
  'readingPane.localTranslation.pending': 'Překlad na tomto počítači… (poprvé se jazyk stahuje)',
  'readingPane.localTranslation.onDevice': 'Na tomto počítači (zdarma)',
  'readingPane.localTranslation.translatedFrom': 'Zpráva přeložena {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(původní jazyk: {language})',
  'readingPane.localTranslation.backToOriginal': 'Zobrazit originál',
  'readingPane.localTranslation.notice':
    'Strojový překlad provedený na tomto počítači; rozhodující je původní text.',
  'readingPane.localTranslation.unavailable':
    'Tento jazyk zatím nelze na tomto počítači překládat.',
  'readingPane.localTranslation.failed':
    'Překlad se na tomto počítači nepodařilo provést. Zkuste to znovu.',
};
