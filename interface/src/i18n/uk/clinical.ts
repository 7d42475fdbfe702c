export const clinical = {
  'crValidation.title': 'Звіти для прив’язування',
  'crValidation.empty': 'Немає звітів, що очікують перевірки.',
  'crValidation.loading': 'Завантаження черги перевірки…',
  'crValidation.notice.resolved': 'Звіт прив’язано до вибраної медичної картки.',
  'crValidation.notice.resolved.deposited':
    'Звіт прив’язано до вибраної медичної картки та передано захищеною поштою.',
  'crValidation.notice.resolved.depositFailed':
    'Звіт прив’язано, але передати його не вдалося: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Звіт прив’язано; передача очікує ідентифікаційних даних постачальника медичних даних (Налаштування › Постачальник медичних даних).',
  'crValidation.notice.rejected': 'Запис відхилено.',
  'crValidation.notice.error': 'Дія неможлива: {detail}',
  'crValidation.entry.received': 'отримано {at}',
  'crValidation.entry.ins.qualified': 'INS кваліфіковано телесервісом INSi.',
  'crValidation.entry.ins.notQualified': 'INS не кваліфіковано: {reason}',
  'crValidation.entry.ins.noMatch': 'INSi не знайшов жодної ідентичності.',
  'crValidation.entry.ins.error': 'Помилка телесервісу INSi: {reason}',
  'crValidation.entry.candidates': 'Запропоновані медичні картки пацієнтів',
  'crValidation.entry.noCandidates': 'Не запропоновано жодної медичної картки пацієнта.',
  'crValidation.entry.candidate.confidence.exact': 'точний збіг',
  'crValidation.entry.candidate.confidence.partial': 'частковий збіг',
  'crValidation.entry.candidate.confidence.none': 'немає збігу',
  'crValidation.entry.resolve': 'Прив’язати до цієї картки',
  'crValidation.entry.resolve.blocked':
    'Прив’язування неможливе: INS цього звіту не кваліфіковано INSi. Відхиліть запис або прив’яжіть документ вручну в програмі медичних карток пацієнтів.',
  'crValidation.entry.reject': 'Відхилити',
  'crValidation.entry.reject.reason': 'Причина відхилення',
};
