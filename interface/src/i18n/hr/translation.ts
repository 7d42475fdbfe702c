export const localTranslation = {
  'readingPane.localTranslation.offer': 'Čini se da je ova poruka na jeziku: {language}.',
  'readingPane.localTranslation.translateTo': 'Prevedi na jezik: {language}',
  'readingPane.localTranslation.pending':
    'Prevođenje na ovom računalu… (prvi put se preuzima jezik)',
  'readingPane.localTranslation.onDevice': 'Na ovom računalu (besplatno)',
  'readingPane.localTranslation.translatedFrom': 'Poruka je prevedena {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(izvorni jezik: {language})',
  'readingPane.localTranslation.backToOriginal': 'Prikaži izvornik',
  'readingPane.localTranslation.notice':
    'Strojni prijevod izrađen na ovom računalu; mjerodavan je izvorni tekst.',
  'readingPane.localTranslation.unavailable':
    'Ovaj se jezik na ovom računalu još ne može prevoditi.',
  'readingPane.localTranslation.failed':
    'Prijevod na ovom računalu nije bilo moguće izraditi. Pokušajte ponovno.',
};
