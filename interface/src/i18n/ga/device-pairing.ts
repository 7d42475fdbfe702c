export const devicePairing = {
  'app.devicePairing.popupTitle': 'Tá gléas nua ag iarraidh dul isteach i do chuntas',
  'app.devicePairing.askedAt': 'iarrtha ag {time}',
  'app.devicePairing.compare': 'Seiceáil go dtaispeánann an gléas eile an cód seo go díreach:',
  'app.devicePairing.waitCode': 'Ag fanacht le cód an ghléis eile…',
  'app.devicePairing.question': 'An tusa atá ann, ar an ngléas seo?',
  'app.devicePairing.itsMe': 'Is mise atá ann — cuir an cód i gcomparáid',
  'app.devicePairing.notMe': 'Ní mise atá ann — diúltaigh',
  'app.devicePairing.later': 'Ar ball',
  'app.devicePairing.approve': 'Cóid chomhionanna — údaraigh',
  'app.devicePairing.refuse': 'Diúltaigh',
  'app.devicePairing.pending': 'Tá VOLDRANE nua ag iarraidh rochtain ar do bhoscaí poist',
  'app.devicePairing.open': 'Oscail an t-iarratas',
};
