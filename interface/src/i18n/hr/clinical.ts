export const clinical = {
  'crValidation.title': 'Nalazi za pridruživanje',
  'crValidation.empty': 'Nijedan nalaz ne čeka na potvrdu.',
  'crValidation.loading': 'Učitavanje reda za potvrdu…',
  'crValidation.notice.resolved': 'Nalaz je pridružen odabranoj dokumentaciji.',
  'crValidation.notice.resolved.deposited':
    'Nalaz je pridružen odabranoj dokumentaciji i predan sigurnom poštom.',
  'crValidation.notice.resolved.depositFailed':
    'Nalaz je pridružen, ali predaju nije bilo moguće poslati: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Nalaz je pridružen; predaja čeka identitet izdavatelja (Postavke › Izdavatelj).',
  'crValidation.notice.rejected': 'Unos je odbijen.',
  'crValidation.notice.error': 'Radnju nije moguće izvršiti: {detail}',
  'crValidation.entry.received': 'primljeno {at}',
  'crValidation.entry.ins.qualified': 'INS je provjerila usluga INSi.',
  'crValidation.entry.ins.notQualified': 'INS nije provjeren: {reason}',
  'crValidation.entry.ins.noMatch': 'Usluga INSi nije pronašla nijedan identitet.',
  'crValidation.entry.ins.error': 'Pogreška usluge INSi: {reason}',
  'crValidation.entry.candidates': 'Predložena dokumentacija pacijenta',
  'crValidation.entry.noCandidates': 'Nema predložene dokumentacije pacijenta.',
  'crValidation.entry.candidate.confidence.exact': 'točno podudaranje',
  'crValidation.entry.candidate.confidence.partial': 'djelomično podudaranje',
  'crValidation.entry.candidate.confidence.none': 'nema podudaranja',
  'crValidation.entry.resolve': 'Pridruži ovoj dokumentaciji',
  'crValidation.entry.resolve.blocked':
    'Pridruživanje nije moguće: INS ovog nalaza nije provjerila usluga INSi. Odbijte unos ili ručno pridružite dokument u programu za dokumentaciju pacijenata.',
  'crValidation.entry.reject': 'Odbij',
  'crValidation.entry.reject.reason': 'Razlog odbijanja',
};
