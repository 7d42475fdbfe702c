export const clinical = {
  'crValidation.title': 'Te koppelen verslagen',
  'crValidation.empty': 'Er wacht geen verslag op validatie.',
  'crValidation.loading': 'Validatiewachtrij laden…',
  'crValidation.notice.resolved': 'Verslag gekoppeld aan het gekozen dossier.',
  'crValidation.notice.resolved.deposited':
    'Verslag gekoppeld aan het gekozen dossier en via beveiligde berichtgeving gedeponeerd.',
  'crValidation.notice.resolved.depositFailed':
    'Verslag gekoppeld, maar de deponering kon niet worden verzonden: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Verslag gekoppeld; de deponering wacht op de identiteit van de opsteller (Instellingen › Opsteller).',
  'crValidation.notice.rejected': 'Item afgewezen.',
  'crValidation.notice.error': 'Actie niet mogelijk: {detail}',
  'crValidation.entry.received': 'ontvangen op {at}',
  'crValidation.entry.ins.qualified': 'INS gekwalificeerd door de teledienst INSi.',
  'crValidation.entry.ins.notQualified': 'INS niet gekwalificeerd: {reason}',
  'crValidation.entry.ins.noMatch': 'De teledienst INSi heeft geen identiteit gevonden.',
  'crValidation.entry.ins.error': 'Fout bij de teledienst INSi: {reason}',
  'crValidation.entry.candidates': 'Voorgestelde patiëntdossiers',
  'crValidation.entry.noCandidates': 'Geen patiëntdossier voorgesteld.',
  'crValidation.entry.candidate.confidence.exact': 'exacte overeenkomst',
  'crValidation.entry.candidate.confidence.partial': 'gedeeltelijke overeenkomst',
  'crValidation.entry.candidate.confidence.none': 'geen overeenkomst',
  'crValidation.entry.resolve': 'Aan dit dossier koppelen',
  'crValidation.entry.resolve.blocked':
    'Koppelen niet mogelijk: de INS van dit verslag is niet gekwalificeerd door de teledienst INSi. Wijs het item af of koppel het document handmatig in het patiëntdossiersysteem.',
  'crValidation.entry.reject': 'Afwijzen',
  'crValidation.entry.reject.reason': 'Reden van afwijzing',
};
