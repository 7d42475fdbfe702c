export const diagnostics = {
  'diagnostics.report': 'Αναφορά',
  'diagnostics.title': 'Αναφορά διαγνωστικών',
  'diagnostics.intro':
    'Αυτή η αναφορά βοηθά την ομάδα του VOLDRANE να κατανοήσει ένα πρόβλημα. Οι διευθύνσεις σε αυτήν είναι κρυμμένες.',
  'diagnostics.comment': 'Περιγράψτε τι συνέβη (προαιρετικό)',
  'diagnostics.preview': 'Προεπισκόπηση αρχείου καταγραφής',
  'diagnostics.loading': 'Ανάγνωση του αρχείου καταγραφής…',
  'diagnostics.empty': 'Το αρχείο καταγραφής είναι κενό.',
  'diagnostics.compose': 'Αποστολή στο {address}',
  'diagnostics.save': 'Αποθήκευση',
  'diagnostics.close': 'Κλείσιμο',
  'diagnostics.outcome.noAccount':
    'Κανένα γραμματοκιβώτιο δεν μπορεί να στείλει αυτήν την αναφορά προς το παρόν.',
  'diagnostics.outcome.saved': 'Η αναφορά αποθηκεύτηκε.',
  'diagnostics.outcome.sent': 'Η αναφορά είναι έτοιμη για αποστολή.',
  'diagnostics.mailSubject': 'Αναφορά διαγνωστικών VOLDRANE {version}',
  'diagnostics.mailBody':
    'Το αρχείο καταγραφής διαγνωστικών επισυνάπτεται ({file}, έκδοση {version}).',
};
