// The clinical reports' validation queue.

export const clinical: Readonly<Record<string, string>> = {
  'crValidation.title': 'Rapporti kliniċi li jridu jintrabtu',
  'crValidation.empty': 'L-ebda rapport ma qed jistenna l-validazzjoni.',
  'crValidation.loading': 'Qed titgħabba l-kju tal-validazzjoni…',
  'crValidation.notice.resolved': 'Ir-rapport intrabat mal-fajl magħżul.',
  'crValidation.notice.resolved.deposited':
    'Ir-rapport intrabat mal-fajl magħżul u ġie ddepożitat permezz tal-messaġġi siguri.',
  'crValidation.notice.resolved.depositFailed':
    'Ir-rapport intrabat, iżda d-depożitu ma setax jintbagħat: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Ir-rapport intrabat; id-depożitu qed jistenna l-identità tal-produttur (Issettjar › Produttur).',
  'crValidation.notice.rejected': 'Id-daħla ġiet miċħuda.',
  'crValidation.notice.error': 'Azzjoni impossibbli: {detail}',
  'crValidation.entry.received': 'riċevut fil-{at}',
  'crValidation.entry.ins.qualified': 'INS ikkwalifikat mit-teleservizz INSi.',
  'crValidation.entry.ins.notQualified': 'INS mhux ikkwalifikat: {reason}',
  'crValidation.entry.ins.noMatch': 'L-INSi ma sab l-ebda identità.',
  'crValidation.entry.ins.error': 'Żball fit-teleservizz INSi: {reason}',
  'crValidation.entry.candidates': 'Fajls tal-pazjent proposti',
  'crValidation.entry.noCandidates': 'L-ebda fajl tal-pazjent propost.',
  'crValidation.entry.candidate.confidence.exact': 'qbil eżatt',
  'crValidation.entry.candidate.confidence.partial': 'qbil parzjali',
  'crValidation.entry.candidate.confidence.none': 'l-ebda qbil',
  'crValidation.entry.resolve': 'Orbot ma’ dan il-fajl',
  'crValidation.entry.resolve.blocked':
    'Ir-rabta mhix possibbli: l-INS ta’ dan ir-rapport ma ġiex ikkwalifikat mill-INSi. Iċħad id-daħla jew orbot id-dokument manwalment fis-software tal-fajls tal-pazjenti.',
  'crValidation.entry.reject': 'Iċħad',
  'crValidation.entry.reject.reason': 'Raġuni taċ-ċaħda',
};
