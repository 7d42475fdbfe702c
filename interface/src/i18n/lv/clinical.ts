export const clinical = {
  'crValidation.title': 'Piesaistāmie izraksti',
  'crValidation.empty': 'Nav izrakstu, kas gaidītu apstiprināšanu.',
  'crValidation.loading': 'Ielādē apstiprināšanas rindu…',
  'crValidation.notice.resolved': 'Izraksts piesaistīts izvēlētajai pacienta kartei.',
  'crValidation.notice.resolved.deposited':
    'Izraksts piesaistīts izvēlētajai pacienta kartei un iesniegts ar drošo pastu.',
  'crValidation.notice.resolved.depositFailed':
    'Izraksts piesaistīts, bet iesniegšana neizdevās: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Izraksts piesaistīts; iesniegšana gaida veselības datu sniedzēja identitāti (Iestatījumi › Veselības datu sniedzējs).',
  'crValidation.notice.rejected': 'Ieraksts noraidīts.',
  'crValidation.notice.error': 'Darbība nav iespējama: {detail}',
  'crValidation.entry.received': 'saņemts {at}',
  'crValidation.entry.ins.qualified': 'INS kvalificēts ar INSi e-pakalpojumu.',
  'crValidation.entry.ins.notQualified': 'INS nav kvalificēts: {reason}',
  'crValidation.entry.ins.noMatch': 'INSi neatrada nevienu identitāti.',
  'crValidation.entry.ins.error': 'INSi e-pakalpojuma kļūda: {reason}',
  'crValidation.entry.candidates': 'Ieteiktās pacientu kartes',
  'crValidation.entry.noCandidates': 'Nav ieteikta neviena pacienta karte.',
  'crValidation.entry.candidate.confidence.exact': 'precīza atbilstība',
  'crValidation.entry.candidate.confidence.partial': 'daļēja atbilstība',
  'crValidation.entry.candidate.confidence.none': 'nav atbilstības',
  'crValidation.entry.resolve': 'Piesaistīt šai kartei',
  'crValidation.entry.resolve.blocked':
    'Piesaistīšana nav iespējama: šī izraksta INS nav kvalificējis INSi. Noraidiet ierakstu vai piesaistiet dokumentu manuāli pacientu karšu programmā.',
  'crValidation.entry.reject': 'Noraidīt',
  'crValidation.entry.reject.reason': 'Noraidīšanas iemesls',
};
