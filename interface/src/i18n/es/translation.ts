export const localTranslation = {
  'readingPane.localTranslation.offer': 'Este mensaje parece estar en {language}.',
  'readingPane.localTranslation.translateTo': 'Traducir a {language}',
  'readingPane.localTranslation.pending':
    'Traduciendo en este equipo… (la primera vez se descarga el idioma)',
  'readingPane.localTranslation.onDevice': 'En este equipo (gratis)',
  'readingPane.localTranslation.translatedFrom': 'Mensaje traducido {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(idioma original: {language})',
  'readingPane.localTranslation.backToOriginal': 'Mostrar el original',
  'readingPane.localTranslation.notice':
    'Traducción automática hecha en este equipo; el texto original es el que da fe.',
  'readingPane.localTranslation.unavailable':
    'Este idioma aún no se puede traducir en este equipo.',
  'readingPane.localTranslation.failed':
    'No se ha podido hacer la traducción en este equipo. Vuelva a intentarlo.',
};
