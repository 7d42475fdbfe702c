export const clinical = {
  'crValidation.title': 'Susietini išrašai',
  'crValidation.empty': 'Nėra patvirtinimo laukiančių išrašų.',
  'crValidation.loading': 'Įkeliama patvirtinimo eilė…',
  'crValidation.notice.resolved': 'Išrašas susietas su pasirinkta paciento kortele.',
  'crValidation.notice.resolved.deposited':
    'Išrašas susietas su pasirinkta paciento kortele ir pateiktas saugiuoju paštu.',
  'crValidation.notice.resolved.depositFailed':
    'Išrašas susietas, bet pateikti jo nepavyko: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Išrašas susietas; pateikimas laukia sveikatos duomenų teikėjo tapatybės (Nustatymai › Sveikatos duomenų teikėjas).',
  'crValidation.notice.rejected': 'Įrašas atmestas.',
  'crValidation.notice.error': 'Veiksmas negalimas: {detail}',
  'crValidation.entry.received': 'gauta {at}',
  'crValidation.entry.ins.qualified': 'INS patvirtintas INSi nuotoline paslauga.',
  'crValidation.entry.ins.notQualified': 'INS nepatvirtintas: {reason}',
  'crValidation.entry.ins.noMatch': 'INSi nerado jokios tapatybės.',
  'crValidation.entry.ins.error': 'INSi nuotolinės paslaugos klaida: {reason}',
  'crValidation.entry.candidates': 'Siūlomos paciento kortelės',
  'crValidation.entry.noCandidates': 'Nesiūloma jokia paciento kortelė.',
  'crValidation.entry.candidate.confidence.exact': 'tikslus atitikimas',
  'crValidation.entry.candidate.confidence.partial': 'dalinis atitikimas',
  'crValidation.entry.candidate.confidence.none': 'jokio atitikimo',
  'crValidation.entry.resolve': 'Susieti su šia kortele',
  'crValidation.entry.resolve.blocked':
    'Susieti negalima: šio išrašo INS nepatvirtino INSi. Atmeskite įrašą arba susiekite dokumentą rankiniu būdu pacientų kortelių programoje.',
  'crValidation.entry.reject': 'Atmesti',
  'crValidation.entry.reject.reason': 'Atmetimo priežastis',
};
