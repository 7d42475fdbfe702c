export const clinical = {
  'crValidation.title': 'Liitettävät lausunnot',
  'crValidation.empty': 'Yksikään lausunto ei odota vahvistusta.',
  'crValidation.loading': 'Ladataan vahvistusjonoa…',
  'crValidation.notice.resolved': 'Lausunto liitetty valittuun potilaskertomukseen.',
  'crValidation.notice.resolved.deposited':
    'Lausunto liitetty valittuun potilaskertomukseen ja toimitettu suojatulla viestipalvelulla.',
  'crValidation.notice.resolved.depositFailed':
    'Lausunto liitetty, mutta toimitusta ei voitu lähettää: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Lausunto liitetty; toimitus odottaa laatijan tietoja (Asetukset › Laatija).',
  'crValidation.notice.rejected': 'Kohde hylätty.',
  'crValidation.notice.error': 'Toiminto ei onnistunut: {detail}',
  'crValidation.entry.received': 'vastaanotettu {at}',
  'crValidation.entry.ins.qualified': 'INSi-etäpalvelu on vahvistanut INS-tunnuksen.',
  'crValidation.entry.ins.notQualified': 'INS-tunnusta ei ole vahvistettu: {reason}',
  'crValidation.entry.ins.noMatch': 'INSi-etäpalvelu ei löytänyt henkilöllisyyttä.',
  'crValidation.entry.ins.error': 'INSi-etäpalvelussa on virhe: {reason}',
  'crValidation.entry.candidates': 'Ehdotetut potilaskertomukset',
  'crValidation.entry.noCandidates': 'Potilaskertomusta ei ehdotettu.',
  'crValidation.entry.candidate.confidence.exact': 'täsmällinen vastaavuus',
  'crValidation.entry.candidate.confidence.partial': 'osittainen vastaavuus',
  'crValidation.entry.candidate.confidence.none': 'ei vastaavuutta',
  'crValidation.entry.resolve': 'Liitä tähän kertomukseen',
  'crValidation.entry.resolve.blocked':
    'Liittäminen ei ole mahdollista: INSi-etäpalvelu ei ole vahvistanut tämän lausunnon INS-tunnusta. Hylkää kohde tai liitä asiakirja käsin potilastietojärjestelmässä.',
  'crValidation.entry.reject': 'Hylkää',
  'crValidation.entry.reject.reason': 'Hylkäyksen syy',
};
