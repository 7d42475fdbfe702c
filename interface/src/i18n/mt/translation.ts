export const localTranslation = {
  'readingPane.localTranslation.offer': 'Dan il-messaġġ jidher li huwa bil-{language}.',
  'readingPane.localTranslation.translateTo': 'Ittraduċi għal {language}',
  'readingPane.localTranslation.pending':
    'Qed tiġi tradotta fuq dan il-kompjuter… (l-ewwel darba, il-lingwa titniżżel)',
  'readingPane.localTranslation.onDevice': 'Fuq dan il-kompjuter (b’xejn)',
  'readingPane.localTranslation.translatedFrom': 'Messaġġ tradott {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(lingwa oriġinali: {language})',
  'readingPane.localTranslation.backToOriginal': 'Uri l-oriġinal',
  'readingPane.localTranslation.notice':
    'Traduzzjoni awtomatika magħmula fuq dan il-kompjuter; it-test oriġinali huwa dak li jgħodd.',
  'readingPane.localTranslation.unavailable':
    'Din il-lingwa għadha ma tistax tiġi tradotta fuq dan il-kompjuter.',
  'readingPane.localTranslation.failed':
    'It-traduzzjoni ma setgħetx issir fuq dan il-kompjuter. Erġa’ pprova.',
};
