// The clinical reports' validation queue.

export const clinical: Readonly<Record<string, string>> = {
  'crValidation.title': 'Reports to attach',
  'crValidation.empty': 'No report is waiting for validation.',
  'crValidation.loading': 'Loading the validation queue…',
  'crValidation.notice.resolved': 'Report attached to the chosen record.',
  'crValidation.notice.resolved.deposited':
    'Report attached to the chosen record and deposited by secure mail.',
  'crValidation.notice.resolved.depositFailed':
    'Report attached, but the deposit could not be sent: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Report attached; the deposit waits for the producer identity (Settings › Producer).',
  'crValidation.notice.rejected': 'Entry rejected.',
  'crValidation.notice.error': 'Could not do that: {detail}',
  'crValidation.entry.received': 'received {at}',
  'crValidation.entry.ins.qualified': 'INS qualified by the national identity service.',
  'crValidation.entry.ins.notQualified': 'INS not qualified: {reason}',
  'crValidation.entry.ins.noMatch': 'The national identity service found no identity.',
  'crValidation.entry.ins.error': 'National identity service error: {reason}',
  'crValidation.entry.candidates': 'Proposed patient records',
  'crValidation.entry.noCandidates': 'No patient record proposed.',
  'crValidation.entry.candidate.confidence.exact': 'exact match',
  'crValidation.entry.candidate.confidence.partial': 'partial match',
  'crValidation.entry.candidate.confidence.none': 'no match',
  'crValidation.entry.resolve': 'Attach to this record',
  'crValidation.entry.resolve.blocked':
    "Cannot attach: this report's INS was not qualified by the national identity service. Reject the entry or attach the document by hand in the patient-record software.",
  'crValidation.entry.reject': 'Reject',
  'crValidation.entry.reject.reason': 'Reason for rejecting',
};
