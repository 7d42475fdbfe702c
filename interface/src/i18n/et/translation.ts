export const localTranslation = {
  'readingPane.localTranslation.offer': 'Selle kirja keel näib olevat: {language}.',
  'readingPane.localTranslation.translateTo': 'Tõlgi keelde: {language}',
  'readingPane.localTranslation.pending':
    'Tõlkimine selles tööjaamas… (esimesel korral laaditakse keel alla)',
  'readingPane.localTranslation.onDevice': 'Selles tööjaamas (tasuta)',
  'readingPane.localTranslation.translatedFrom': 'Kiri tõlgitud {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(algkeel: {language})',
  'readingPane.localTranslation.backToOriginal': 'Kuva originaal',
  'readingPane.localTranslation.notice': 'Masintõlge tehtud selles tööjaamas; määrav on algtekst.',
  'readingPane.localTranslation.unavailable': 'Seda keelt ei saa selles tööjaamas veel tõlkida.',
  'readingPane.localTranslation.failed':
    'Tõlget ei õnnestunud selles tööjaamas teha. Proovige uuesti.',
};
