export const clinical = {
  'crValidation.title': 'Медицински документи за прикрепяне',
  'crValidation.empty': 'Няма медицински документ, чакащ одобрение.',
  'crValidation.loading': 'Зареждане на опашката за одобрение…',
  'crValidation.notice.resolved': 'Медицинският документ е прикрепен към избраното досие.',
  'crValidation.notice.resolved.deposited':
    'Медицинският документ е прикрепен към избраното досие и предаден чрез защитена поща.',
  'crValidation.notice.resolved.depositFailed':
    'Медицинският документ е прикрепен, но предаването не можа да бъде изпратено: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Медицинският документ е прикрепен; предаването чака самоличността на издателя (Настройки › Издател).',
  'crValidation.notice.rejected': 'Записът е отхвърлен.',
  'crValidation.notice.error': 'Действието е невъзможно: {detail}',
  'crValidation.entry.received': 'получено на {at}',
  'crValidation.entry.ins.qualified': 'INS е потвърден от услугата INSi.',
  'crValidation.entry.ins.notQualified': 'INS не е потвърден: {reason}',
  'crValidation.entry.ins.noMatch': 'Услугата INSi не намери самоличност.',
  'crValidation.entry.ins.error': 'Грешка в услугата INSi: {reason}',
  'crValidation.entry.candidates': 'Предложени пациентски досиета',
  'crValidation.entry.noCandidates': 'Няма предложено пациентско досие.',
  'crValidation.entry.candidate.confidence.exact': 'точно съвпадение',
  'crValidation.entry.candidate.confidence.partial': 'частично съвпадение',
  'crValidation.entry.candidate.confidence.none': 'няма съвпадение',
  'crValidation.entry.resolve': 'Прикрепяне към това досие',
  'crValidation.entry.resolve.blocked':
    'Прикрепянето е невъзможно: INS на този медицински документ не е потвърден от услугата INSi. Отхвърлете записа или прикрепете документа ръчно в програмата за пациентски досиета.',
  'crValidation.entry.reject': 'Отхвърляне',
  'crValidation.entry.reject.reason': 'Причина за отхвърлянето',
};
