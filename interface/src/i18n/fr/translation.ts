export const localTranslation = {
  'readingPane.localTranslation.offer': 'Ce message semble être en {language}.',
  'readingPane.localTranslation.translateTo': 'Traduire en {language}',
  'readingPane.localTranslation.pending':
    'Traduction sur ce poste… (la première fois, la langue se télécharge)',
  'readingPane.localTranslation.onDevice': 'Sur ce poste (gratuit)',
  'readingPane.localTranslation.translatedFrom': 'Message traduit {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(langue d’origine : {language})',
  'readingPane.localTranslation.backToOriginal': 'Afficher l’original',
  'readingPane.localTranslation.notice':
    'Traduction automatique faite sur ce poste ; le texte d’origine fait foi.',
  'readingPane.localTranslation.unavailable': 'Cette langue ne se traduit pas encore sur ce poste.',
  'readingPane.localTranslation.failed':
    'La traduction n’a pas pu se faire sur ce poste. Réessayez.',
};
