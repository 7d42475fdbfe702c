export const clinical = {
  'crValidation.title': 'Siduvad aruanded',
  'crValidation.empty': 'Ükski aruanne ei oota kinnitamist.',
  'crValidation.loading': 'Kinnitamisjärjekorra laadimine…',
  'crValidation.notice.resolved': 'Aruanne seoti valitud terviselooga.',
  'crValidation.notice.resolved.deposited':
    'Aruanne seoti valitud terviselooga ja edastati turvalise sõnumiteenuse kaudu.',
  'crValidation.notice.resolved.depositFailed':
    'Aruanne seoti, kuid edastust ei õnnestunud saata: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Aruanne seoti; edastus ootab koostaja andmeid (Seaded › Koostaja).',
  'crValidation.notice.rejected': 'Kirje lükati tagasi.',
  'crValidation.notice.error': 'Toiming ebaõnnestus: {detail}',
  'crValidation.entry.received': 'saabunud {at}',
  'crValidation.entry.ins.qualified': 'INSi kaugteenus on INS-i kinnitanud.',
  'crValidation.entry.ins.notQualified': 'INS pole kinnitatud: {reason}',
  'crValidation.entry.ins.noMatch': 'INSi kaugteenus ei leidnud isikut.',
  'crValidation.entry.ins.error': 'INSi kaugteenuse viga: {reason}',
  'crValidation.entry.candidates': 'Pakutud terviselood',
  'crValidation.entry.noCandidates': 'Ühtegi terviselugu ei pakutud.',
  'crValidation.entry.candidate.confidence.exact': 'täpne vaste',
  'crValidation.entry.candidate.confidence.partial': 'osaline vaste',
  'crValidation.entry.candidate.confidence.none': 'vaste puudub',
  'crValidation.entry.resolve': 'Seo selle terviselooga',
  'crValidation.entry.resolve.blocked':
    'Sidumine pole võimalik: INSi kaugteenus pole selle aruande INS-i kinnitanud. Lükake kirje tagasi või siduge dokument käsitsi terviseloo tarkvaras.',
  'crValidation.entry.reject': 'Lükka tagasi',
  'crValidation.entry.reject.reason': 'Tagasilükkamise põhjus',
};
