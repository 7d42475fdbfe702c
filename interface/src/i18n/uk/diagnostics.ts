export const diagnostics = {
  'diagnostics.report': 'Повідомити',
  'diagnostics.title': 'Діагностичний звіт',
  'diagnostics.intro':
    'Цей звіт допомагає команді VOLDRANE зрозуміти проблему. Адреси в ньому приховано.',
  'diagnostics.comment': 'Опишіть, що сталося (необов’язково)',
  'diagnostics.preview': 'Попередній перегляд журналу',
  'diagnostics.loading': 'Читання журналу…',
  'diagnostics.empty': 'Журнал порожній.',
  'diagnostics.compose': 'Надіслати на {address}',
  'diagnostics.save': 'Зберегти',
  'diagnostics.close': 'Закрити',
  'diagnostics.outcome.noAccount': 'Зараз жодна скринька не може надіслати цей звіт.',
  'diagnostics.outcome.saved': 'Звіт збережено.',
  'diagnostics.outcome.sent': 'Звіт готовий до надсилання.',
  'diagnostics.mailSubject': 'Діагностичний звіт VOLDRANE {version}',
  'diagnostics.mailBody': 'Діагностичний журнал долучено ({file}, версія {version}).',
};
