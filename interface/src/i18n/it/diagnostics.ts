export const diagnostics = {
  'diagnostics.report': 'Segnala',
  'diagnostics.title': 'Rapporto diagnostico',
  'diagnostics.intro':
    'Questo rapporto aiuta il team di VOLDRANE a comprendere un problema. Gli indirizzi vi sono oscurati.',
  'diagnostics.comment': 'Descriva che cosa è successo (facoltativo)',
  'diagnostics.preview': 'Anteprima del registro',
  'diagnostics.loading': 'Lettura del registro…',
  'diagnostics.empty': 'Il registro è vuoto.',
  'diagnostics.compose': 'Invia a {address}',
  'diagnostics.save': 'Salva',
  'diagnostics.close': 'Chiudi',
  'diagnostics.outcome.noAccount': 'Al momento nessuna casella può inviare questo rapporto.',
  'diagnostics.outcome.saved': 'Rapporto salvato.',
  'diagnostics.outcome.sent': 'Rapporto pronto per l’invio.',
  'diagnostics.mailSubject': 'Rapporto diagnostico VOLDRANE {version}',
  'diagnostics.mailBody': 'In allegato il registro diagnostico ({file}, versione {version}).',
};
