// The clinical reports' validation queue.

export const clinical: Readonly<Record<string, string>> = {
  'crValidation.title': 'Tuairiscí cliniciúla le nascadh',
  'crValidation.empty': 'Níl aon tuairisc ag fanacht le bailíochtú.',
  'crValidation.loading': 'Scuaine bhailíochtaithe á lódáil…',
  'crValidation.notice.resolved': 'Nascadh an tuairisc leis an taifead roghnaithe.',
  'crValidation.notice.resolved.deposited':
    'Nascadh an tuairisc leis an taifead roghnaithe agus taisceadh í trí theachtaireachtaí slána.',
  'crValidation.notice.resolved.depositFailed':
    'Nascadh an tuairisc, ach níorbh fhéidir an taisceadh a sheoladh: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Nascadh an tuairisc; tá an taisceadh ag fanacht le céannacht an táirgeora (Socruithe › Táirgeoir).',
  'crValidation.notice.rejected': 'Diúltaíodh don iontráil.',
  'crValidation.notice.error': 'Gníomh dodhéanta: {detail}',
  'crValidation.entry.received': 'faighte {at}',
  'crValidation.entry.ins.qualified': 'INS cáilithe ag an teirisheirbhís INSi.',
  'crValidation.entry.ins.notQualified': 'INS gan cháiliú: {reason}',
  'crValidation.entry.ins.noMatch': 'Níor aimsigh INSi aon chéannacht.',
  'crValidation.entry.ins.error': 'Earráid sa teirisheirbhís INSi: {reason}',
  'crValidation.entry.candidates': 'Taifid othair mholta',
  'crValidation.entry.noCandidates': 'Níl aon taifead othair molta.',
  'crValidation.entry.candidate.confidence.exact': 'meaitseáil chruinn',
  'crValidation.entry.candidate.confidence.partial': 'meaitseáil pháirteach',
  'crValidation.entry.candidate.confidence.none': 'gan mheaitseáil',
  'crValidation.entry.resolve': 'Nasc leis an taifead seo',
  'crValidation.entry.resolve.blocked':
    'Ní féidir nascadh: níor cháiligh INSi INS na tuairisce seo. Diúltaigh don iontráil nó nasc an doiciméad de láimh i mbogearraí na dtaifead othar.',
  'crValidation.entry.reject': 'Diúltaigh',
  'crValidation.entry.reject.reason': 'Cúis an diúltaithe',
};
