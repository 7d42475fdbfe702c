export const localTranslation = {
  'readingPane.localTranslation.offer': 'Ta wiadomość wydaje się być w języku: {language}.',
  'readingPane.localTranslation.translateTo': 'Przetłumacz na język: {language}',
  'readingPane.localTranslation.pending':
    'Tłumaczenie na tym komputerze… (za pierwszym razem pobierany jest język)',
  'readingPane.localTranslation.onDevice': 'Na tym komputerze (bezpłatnie)',
  'readingPane.localTranslation.translatedFrom': 'Wiadomość przetłumaczona {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(język oryginału: {language})',
  'readingPane.localTranslation.backToOriginal': 'Pokaż oryginał',
  'readingPane.localTranslation.notice':
    'Tłumaczenie maszynowe wykonane na tym komputerze; wiążący jest tekst oryginalny.',
  'readingPane.localTranslation.unavailable':
    'Tego języka nie można jeszcze tłumaczyć na tym komputerze.',
  'readingPane.localTranslation.failed':
    'Nie udało się wykonać tłumaczenia na tym komputerze. Proszę spróbować ponownie.',
};
