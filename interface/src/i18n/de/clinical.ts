export const clinical = {
  'crValidation.title': 'Zuzuordnende Befundberichte',
  'crValidation.empty': 'Kein Befundbericht wartet auf Validierung.',
  'crValidation.loading': 'Validierungswarteschlange wird geladen …',
  'crValidation.notice.resolved': 'Befundbericht der gewählten Akte zugeordnet.',
  'crValidation.notice.resolved.deposited':
    'Befundbericht der gewählten Akte zugeordnet und über den sicheren Nachrichtendienst hinterlegt.',
  'crValidation.notice.resolved.depositFailed':
    'Befundbericht zugeordnet, aber die Hinterlegung konnte nicht versendet werden: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Befundbericht zugeordnet; die Hinterlegung wartet auf die Identität des Erstellers (Einstellungen › Ersteller).',
  'crValidation.notice.rejected': 'Eintrag abgelehnt.',
  'crValidation.notice.error': 'Aktion nicht möglich: {detail}',
  'crValidation.entry.received': 'empfangen am {at}',
  'crValidation.entry.ins.qualified': 'INS durch den Teledienst INSi qualifiziert.',
  'crValidation.entry.ins.notQualified': 'INS nicht qualifiziert: {reason}',
  'crValidation.entry.ins.noMatch': 'Der Teledienst INSi hat keine Identität gefunden.',
  'crValidation.entry.ins.error': 'Fehler des Teledienstes INSi: {reason}',
  'crValidation.entry.candidates': 'Vorgeschlagene Patientenakten',
  'crValidation.entry.noCandidates': 'Keine Patientenakte vorgeschlagen.',
  'crValidation.entry.candidate.confidence.exact': 'exakte Übereinstimmung',
  'crValidation.entry.candidate.confidence.partial': 'teilweise Übereinstimmung',
  'crValidation.entry.candidate.confidence.none': 'keine Übereinstimmung',
  'crValidation.entry.resolve': 'Dieser Akte zuordnen',
  'crValidation.entry.resolve.blocked':
    'Zuordnung nicht möglich: Die INS dieses Befundberichts wurde vom Teledienst INSi nicht qualifiziert. Lehnen Sie den Eintrag ab oder ordnen Sie das Dokument im Patientenaktensystem von Hand zu.',
  'crValidation.entry.reject': 'Ablehnen',
  'crValidation.entry.reject.reason': 'Grund der Ablehnung',
};
