export const diagnostics = {
  'diagnostics.report': 'Докладване',
  'diagnostics.title': 'Диагностичен доклад',
  'diagnostics.intro':
    'Този доклад помага на екипа на VOLDRANE да разбере проблема. Адресите в него са маскирани.',
  'diagnostics.comment': 'Опишете какво се случи (незадължително)',
  'diagnostics.preview': 'Преглед на журнала',
  'diagnostics.loading': 'Четене на журнала…',
  'diagnostics.empty': 'Журналът е празен.',
  'diagnostics.compose': 'Изпращане до {address}',
  'diagnostics.save': 'Запазване',
  'diagnostics.close': 'Затваряне',
  'diagnostics.outcome.noAccount': 'В момента нито една кутия не може да изпрати този доклад.',
  'diagnostics.outcome.saved': 'Докладът е запазен.',
  'diagnostics.outcome.sent': 'Докладът е готов за изпращане.',
  'diagnostics.mailSubject': 'Диагностичен доклад на VOLDRANE {version}',
  'diagnostics.mailBody': 'Диагностичният журнал е прикачен ({file}, версия {version}).',
};
