export const localTranslation = {
  'readingPane.localTranslation.offer': 'Esta mensagem parece estar em {language}.',
  'readingPane.localTranslation.translateTo': 'Traduzir para {language}',
  'readingPane.localTranslation.pending':
    'A traduzir neste posto… (na primeira vez, o idioma é transferido)',
  'readingPane.localTranslation.onDevice': 'Neste posto (gratuito)',
  'readingPane.localTranslation.translatedFrom': 'Mensagem traduzida {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(idioma original: {language})',
  'readingPane.localTranslation.backToOriginal': 'Mostrar o original',
  'readingPane.localTranslation.notice':
    'Tradução automática feita neste posto; o texto original é o que faz fé.',
  'readingPane.localTranslation.unavailable':
    'Este idioma ainda não pode ser traduzido neste posto.',
  'readingPane.localTranslation.failed':
    'Não foi possível fazer a tradução neste posto. Tente novamente.',
};
