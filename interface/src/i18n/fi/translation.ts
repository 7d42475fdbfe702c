export const localTranslation = {
  'readingPane.localTranslation.offer': 'Viestin kieli näyttää olevan: {language}.',
  'readingPane.localTranslation.translateTo': 'Käännä kielelle: {language}',
  'readingPane.localTranslation.pending':
    'Käännetään tällä työasemalla… (ensimmäisellä kerralla kieli ladataan)',
  'readingPane.localTranslation.onDevice': 'Tällä työasemalla (maksuton)',
  'readingPane.localTranslation.translatedFrom': 'Viesti käännetty {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(alkuperäinen kieli: {language})',
  'readingPane.localTranslation.backToOriginal': 'Näytä alkuperäinen',
  'readingPane.localTranslation.notice':
    'Konekäännös tehty tällä työasemalla; alkuperäinen teksti on määräävä.',
  'readingPane.localTranslation.unavailable': 'Tätä kieltä ei vielä voi kääntää tällä työasemalla.',
  'readingPane.localTranslation.failed':
    'Käännöstä ei voitu tehdä tällä työasemalla. Yritä uudelleen.',
};
