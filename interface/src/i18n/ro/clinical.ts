// The clinical reports' validation queue.

export const clinical: Readonly<Record<string, string>> = {
  'crValidation.title': 'Rapoarte medicale de atașat',
  'crValidation.empty': 'Niciun raport în așteptarea validării.',
  'crValidation.loading': 'Se încarcă coada de validare…',
  'crValidation.notice.resolved': 'Raport atașat la dosarul ales.',
  'crValidation.notice.resolved.deposited':
    'Raport atașat la dosarul ales și depus prin mesageria securizată.',
  'crValidation.notice.resolved.depositFailed':
    'Raport atașat, dar depunerea nu a putut fi trimisă: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Raport atașat; depunerea așteaptă identitatea producătorului (Setări › Producător).',
  'crValidation.notice.rejected': 'Intrare respinsă.',
  'crValidation.notice.error': 'Acțiune imposibilă: {detail}',
  'crValidation.entry.received': 'primit la {at}',
  'crValidation.entry.ins.qualified': 'INS calificat de teleserviciul INSi.',
  'crValidation.entry.ins.notQualified': 'INS necalificat: {reason}',
  'crValidation.entry.ins.noMatch': 'INSi nu a găsit nicio identitate.',
  'crValidation.entry.ins.error': 'Eroare a teleserviciului INSi: {reason}',
  'crValidation.entry.candidates': 'Dosare de pacient propuse',
  'crValidation.entry.noCandidates': 'Niciun dosar de pacient propus.',
  'crValidation.entry.candidate.confidence.exact': 'potrivire exactă',
  'crValidation.entry.candidate.confidence.partial': 'potrivire parțială',
  'crValidation.entry.candidate.confidence.none': 'nicio potrivire',
  'crValidation.entry.resolve': 'Atașează la acest dosar',
  'crValidation.entry.resolve.blocked':
    'Atașare imposibilă: INS-ul acestui raport nu a fost calificat de INSi. Respingeți intrarea sau atașați documentul manual în programul de dosare ale pacienților.',
  'crValidation.entry.reject': 'Respinge',
  'crValidation.entry.reject.reason': 'Motivul respingerii',
};
