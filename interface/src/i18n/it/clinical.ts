// The clinical reports' validation queue.

export const clinical: Readonly<Record<string, string>> = {
  'crValidation.title': 'Referti da associare',
  'crValidation.empty': 'Nessun referto in attesa di convalida.',
  'crValidation.loading': 'Caricamento della coda di convalida…',
  'crValidation.notice.resolved': 'Referto associato alla cartella scelta.',
  'crValidation.notice.resolved.deposited':
    'Referto associato alla cartella scelta e depositato tramite messaggistica sicura.',
  'crValidation.notice.resolved.depositFailed':
    'Referto associato, ma non è stato possibile effettuare il deposito: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Referto associato; il deposito attende l’identità del produttore (Impostazioni › Produttore).',
  'crValidation.notice.rejected': 'Voce rifiutata.',
  'crValidation.notice.error': 'Azione impossibile: {detail}',
  'crValidation.entry.received': 'ricevuto il {at}',
  'crValidation.entry.ins.qualified': 'INS qualificata dal teleservizio INSi.',
  'crValidation.entry.ins.notQualified': 'INS non qualificata: {reason}',
  'crValidation.entry.ins.noMatch': 'Nessuna identità trovata dall’INSi.',
  'crValidation.entry.ins.error': 'Errore del teleservizio INSi: {reason}',
  'crValidation.entry.candidates': 'Cartelle cliniche proposte',
  'crValidation.entry.noCandidates': 'Nessuna cartella clinica proposta.',
  'crValidation.entry.candidate.confidence.exact': 'corrispondenza esatta',
  'crValidation.entry.candidate.confidence.partial': 'corrispondenza parziale',
  'crValidation.entry.candidate.confidence.none': 'nessuna corrispondenza',
  'crValidation.entry.resolve': 'Associa a questa cartella',
  'crValidation.entry.resolve.blocked':
    'Associazione impossibile: l’INS di questo referto non è stata qualificata dall’INSi. Rifiuti la voce oppure associ il documento manualmente nel software della cartella clinica.',
  'crValidation.entry.reject': 'Rifiuta',
  'crValidation.entry.reject.reason': 'Motivo del rifiuto',
};
