export const diagnostics = {
  'diagnostics.report': 'Report',
  'diagnostics.title': 'Diagnostic report',
  'diagnostics.intro':
    'This report helps the VOLDRANE team understand a problem. Addresses in it are masked.',
  'diagnostics.comment': 'Describe what happened (optional)',
  'diagnostics.preview': 'Log preview',
  'diagnostics.loading': 'Reading the log…',
  'diagnostics.empty': 'The log is empty.',
  'diagnostics.compose': 'Send to {address}',
  'diagnostics.save': 'Save',
  'diagnostics.close': 'Close',
  'diagnostics.outcome.noAccount': 'No mailbox can send this report right now.',
  'diagnostics.outcome.saved': 'Report saved.',
  'diagnostics.outcome.sent': 'Report ready to send.',
  'diagnostics.mailSubject': 'VOLDRANE diagnostic report {version}',
  'diagnostics.mailBody': 'The diagnostic log is attached ({file}, version {version}).',
};
