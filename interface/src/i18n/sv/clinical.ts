export const clinical = {
  'crValidation.title': 'Utlåtanden att koppla',
  'crValidation.empty': 'Inget utlåtande väntar på validering.',
  'crValidation.loading': 'Läser in valideringskön…',
  'crValidation.notice.resolved': 'Utlåtandet har kopplats till den valda journalen.',
  'crValidation.notice.resolved.deposited':
    'Utlåtandet har kopplats till den valda journalen och lämnats via säker meddelandetjänst.',
  'crValidation.notice.resolved.depositFailed':
    'Utlåtandet har kopplats, men inlämningen kunde inte skickas: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Utlåtandet har kopplats; inlämningen väntar på upprättarens identitet (Inställningar › Upprättare).',
  'crValidation.notice.rejected': 'Posten avvisades.',
  'crValidation.notice.error': 'Åtgärden kunde inte utföras: {detail}',
  'crValidation.entry.received': 'mottagen {at}',
  'crValidation.entry.ins.qualified': 'INS kvalificerad av e-tjänsten INSi.',
  'crValidation.entry.ins.notQualified': 'INS inte kvalificerad: {reason}',
  'crValidation.entry.ins.noMatch': 'E-tjänsten INSi hittade ingen identitet.',
  'crValidation.entry.ins.error': 'Fel i e-tjänsten INSi: {reason}',
  'crValidation.entry.candidates': 'Föreslagna patientjournaler',
  'crValidation.entry.noCandidates': 'Ingen patientjournal föreslagen.',
  'crValidation.entry.candidate.confidence.exact': 'exakt matchning',
  'crValidation.entry.candidate.confidence.partial': 'delvis matchning',
  'crValidation.entry.candidate.confidence.none': 'ingen matchning',
  'crValidation.entry.resolve': 'Koppla till den här journalen',
  'crValidation.entry.resolve.blocked':
    'Kopplingen är inte möjlig: utlåtandets INS har inte kvalificerats av e-tjänsten INSi. Avvisa posten eller koppla dokumentet manuellt i journalsystemet.',
  'crValidation.entry.reject': 'Avvisa',
  'crValidation.entry.reject.reason': 'Skäl för avvisning',
};
