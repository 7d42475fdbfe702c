export const clinical = {
  'crValidation.title': 'Izvidi za pripis',
  'crValidation.empty': 'Noben izvid ne čaka na potrditev.',
  'crValidation.loading': 'Nalaganje čakalne vrste za potrditev …',
  'crValidation.notice.resolved': 'Izvid je pripisan izbrani dokumentaciji.',
  'crValidation.notice.resolved.deposited':
    'Izvid je pripisan izbrani dokumentaciji in predan po varni pošti.',
  'crValidation.notice.resolved.depositFailed':
    'Izvid je pripisan, vendar predaje ni bilo mogoče poslati: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Izvid je pripisan; predaja čaka na identiteto izdajatelja (Nastavitve › Izdajatelj).',
  'crValidation.notice.rejected': 'Vnos je zavrnjen.',
  'crValidation.notice.error': 'Dejanja ni mogoče izvesti: {detail}',
  'crValidation.entry.received': 'prejeto {at}',
  'crValidation.entry.ins.qualified': 'INS je preverila storitev INSi.',
  'crValidation.entry.ins.notQualified': 'INS ni preverjena: {reason}',
  'crValidation.entry.ins.noMatch': 'Storitev INSi ni našla nobene identitete.',
  'crValidation.entry.ins.error': 'Napaka storitve INSi: {reason}',
  'crValidation.entry.candidates': 'Predlagana dokumentacija bolnika',
  'crValidation.entry.noCandidates': 'Ni predlagane dokumentacije bolnika.',
  'crValidation.entry.candidate.confidence.exact': 'natančno ujemanje',
  'crValidation.entry.candidate.confidence.partial': 'delno ujemanje',
  'crValidation.entry.candidate.confidence.none': 'ni ujemanja',
  'crValidation.entry.resolve': 'Pripiši tej dokumentaciji',
  'crValidation.entry.resolve.blocked':
    'Pripis ni mogoč: INS tega izvida ni preverila storitev INSi. Zavrnite vnos ali ročno pripišite dokument v programu za dokumentacijo bolnikov.',
  'crValidation.entry.reject': 'Zavrni',
  'crValidation.entry.reject.reason': 'Razlog zavrnitve',
};
