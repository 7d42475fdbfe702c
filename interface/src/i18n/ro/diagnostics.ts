export const diagnostics = {
  'diagnostics.report': 'Raportează',
  'diagnostics.title': 'Raport de diagnosticare',
  'diagnostics.intro':
    'Acest raport ajută echipa VOLDRANE să înțeleagă o problemă. Adresele sunt mascate în el.',
  'diagnostics.comment': 'Descrieți ce s-a întâmplat (opțional)',
  'diagnostics.preview': 'Previzualizarea jurnalului',
  'diagnostics.loading': 'Se citește jurnalul…',
  'diagnostics.empty': 'Jurnalul este gol.',
  'diagnostics.compose': 'Trimite la {address}',
  'diagnostics.save': 'Salvează',
  'diagnostics.close': 'Închide',
  'diagnostics.outcome.noAccount': 'Deocamdată nicio căsuță nu poate trimite acest raport.',
  'diagnostics.outcome.saved': 'Raport salvat.',
  'diagnostics.outcome.sent': 'Raport pregătit pentru trimitere.',
  'diagnostics.mailSubject': 'Raport de diagnosticare VOLDRANE {version}',
  'diagnostics.mailBody': 'Jurnalul de diagnosticare este atașat ({file}, versiunea {version}).',
};
