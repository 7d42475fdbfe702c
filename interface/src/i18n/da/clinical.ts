export const clinical = {
  'crValidation.title': 'Rapporter, der skal tilknyttes',
  'crValidation.empty': 'Ingen rapport venter på validering.',
  'crValidation.loading': 'Indlæser valideringskøen…',
  'crValidation.notice.resolved': 'Rapporten er knyttet til den valgte journal.',
  'crValidation.notice.resolved.deposited':
    'Rapporten er knyttet til den valgte journal og afleveret via sikker meddelelsestjeneste.',
  'crValidation.notice.resolved.depositFailed':
    'Rapporten er tilknyttet, men afleveringen kunne ikke sendes: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Rapporten er tilknyttet; afleveringen venter på udstederens identitet (Indstillinger › Udsteder).',
  'crValidation.notice.rejected': 'Posten er afvist.',
  'crValidation.notice.error': 'Handlingen kunne ikke udføres: {detail}',
  'crValidation.entry.received': 'modtaget {at}',
  'crValidation.entry.ins.qualified': 'INS kvalificeret af teletjenesten INSi.',
  'crValidation.entry.ins.notQualified': 'INS ikke kvalificeret: {reason}',
  'crValidation.entry.ins.noMatch': 'Teletjenesten INSi fandt ingen identitet.',
  'crValidation.entry.ins.error': 'Fejl i teletjenesten INSi: {reason}',
  'crValidation.entry.candidates': 'Foreslåede patientjournaler',
  'crValidation.entry.noCandidates': 'Ingen patientjournal foreslået.',
  'crValidation.entry.candidate.confidence.exact': 'nøjagtigt match',
  'crValidation.entry.candidate.confidence.partial': 'delvist match',
  'crValidation.entry.candidate.confidence.none': 'intet match',
  'crValidation.entry.resolve': 'Knyt til denne journal',
  'crValidation.entry.resolve.blocked':
    'Tilknytning er ikke mulig: rapportens INS er ikke kvalificeret af teletjenesten INSi. Afvis posten, eller knyt dokumentet manuelt i journalsystemet.',
  'crValidation.entry.reject': 'Afvis',
  'crValidation.entry.reject.reason': 'Årsag til afvisningen',
};
