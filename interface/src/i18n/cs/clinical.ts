export const clinical = {
  'crValidation.title': 'Lékařské zprávy k přiřazení',
  'crValidation.empty': 'Žádná lékařská zpráva nečeká na schválení.',
  'crValidation.loading': 'Načítání fronty ke schválení…',
  'crValidation.notice.resolved': 'Lékařská zpráva přiřazena k vybrané dokumentaci.',
  'crValidation.notice.resolved.deposited':
    'Lékařská zpráva přiřazena k vybrané dokumentaci a předána zabezpečenou poštou.',
  'crValidation.notice.resolved.depositFailed':
    'Lékařská zpráva přiřazena, ale předání se nepodařilo odeslat: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Lékařská zpráva přiřazena; předání čeká na identitu původce (Nastavení › Původce).',
  'crValidation.notice.rejected': 'Položka zamítnuta.',
  'crValidation.notice.error': 'Akci nelze provést: {detail}',
  'crValidation.entry.received': 'přijato {at}',
  'crValidation.entry.ins.qualified': 'INS ověřeno službou INSi.',
  'crValidation.entry.ins.notQualified': 'INS neověřeno: {reason}',
  'crValidation.entry.ins.noMatch': 'Služba INSi nenalezla žádnou identitu.',
  'crValidation.entry.ins.error': 'Chyba služby INSi: {reason}',
  'crValidation.entry.candidates': 'Navržená dokumentace pacienta',
  'crValidation.entry.noCandidates': 'Žádná navržená dokumentace pacienta.',
  'crValidation.entry.candidate.confidence.exact': 'přesná shoda',
  'crValidation.entry.candidate.confidence.partial': 'částečná shoda',
  'crValidation.entry.candidate.confidence.none': 'žádná shoda',
  'crValidation.entry.resolve': 'Přiřadit k této dokumentaci',
  'crValidation.entry.resolve.blocked':
    'Přiřazení není možné: INS této lékařské zprávy nebylo ověřeno službou INSi. Zamítněte položku nebo přiřaďte dokument ručně v programu pro dokumentaci pacientů.',
  'crValidation.entry.reject': 'Zamítnout',
  'crValidation.entry.reject.reason': 'Důvod zamítnutí',
};
