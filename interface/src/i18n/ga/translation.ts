export const localTranslation = {
  'readingPane.localTranslation.offer': 'Is cosúil go bhfuil an teachtaireacht seo i {language}.',
  'readingPane.localTranslation.translateTo': 'Aistrigh go {language}',
  'readingPane.localTranslation.pending':
    'Á aistriú ar an ríomhaire seo… (an chéad uair, íoslódáiltear an teanga)',
  'readingPane.localTranslation.onDevice': 'Ar an ríomhaire seo (saor in aisce)',
  'readingPane.localTranslation.translatedFrom': 'Teachtaireacht aistrithe {fromLanguage}',
  'readingPane.localTranslation.fromLanguage': '(bunteanga: {language})',
  'readingPane.localTranslation.backToOriginal': 'Taispeáin an bunleagan',
  'readingPane.localTranslation.notice':
    'Aistriúchán uathoibríoch a rinneadh ar an ríomhaire seo; is é an buntéacs atá údarásach.',
  'readingPane.localTranslation.unavailable':
    'Ní féidir an teanga seo a aistriú ar an ríomhaire seo fós.',
  'readingPane.localTranslation.failed':
    'Níorbh fhéidir an t-aistriúchán a dhéanamh ar an ríomhaire seo. Bain triail eile as.',
};
