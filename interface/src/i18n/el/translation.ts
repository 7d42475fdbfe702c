export const localTranslation = {
  'readingPane.localTranslation.offer': 'Αυτό το μήνυμα φαίνεται να είναι στα {language}.',
  'readingPane.localTranslation.translateTo': 'Μετάφραση στα {language}',
  'readingPane.localTranslation.pending':
    'Μετάφραση σε αυτόν τον υπολογιστή… (την πρώτη φορά, η γλώσσα κατεβαίνει)',
  'readingPane.localTranslation.onDevice': 'Σε αυτόν τον υπολογιστή (δωρεάν)',
  'readingPane.localTranslation.translatedFrom': 'Μεταφρασμένο μήνυμα {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(γλώσσα πρωτοτύπου: {language})',
  'readingPane.localTranslation.backToOriginal': 'Εμφάνιση του πρωτοτύπου',
  'readingPane.localTranslation.notice':
    'Αυτόματη μετάφραση σε αυτόν τον υπολογιστή· υπερισχύει το αρχικό κείμενο.',
  'readingPane.localTranslation.unavailable':
    'Αυτή η γλώσσα δεν μεταφράζεται ακόμη σε αυτόν τον υπολογιστή.',
  'readingPane.localTranslation.failed':
    'Η μετάφραση δεν μπόρεσε να γίνει σε αυτόν τον υπολογιστή. Δοκιμάστε ξανά.',
};
