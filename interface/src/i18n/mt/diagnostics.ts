export const diagnostics = {
  'diagnostics.report': 'Irrapporta',
  'diagnostics.title': 'Rapport dijanjostiku',
  'diagnostics.intro':
    'Dan ir-rapport jgħin lit-tim ta’ VOLDRANE jifhem problema. L-indirizzi fih huma moħbija.',
  'diagnostics.comment': 'Iddeskrivi x’ġara (mhux obbligatorju)',
  'diagnostics.preview': 'Dehra minn qabel tar-reġistru',
  'diagnostics.loading': 'Qed jinqara r-reġistru…',
  'diagnostics.empty': 'Ir-reġistru huwa vojt.',
  'diagnostics.compose': 'Ibgħat lil {address}',
  'diagnostics.save': 'Issejvja',
  'diagnostics.close': 'Agħlaq',
  'diagnostics.outcome.noAccount':
    'Għalissa l-ebda kaxxa postali ma tista’ tibgħat dan ir-rapport.',
  'diagnostics.outcome.saved': 'Ir-rapport ġie ssejvjat.',
  'diagnostics.outcome.sent': 'Ir-rapport lest biex jintbagħat.',
  'diagnostics.mailSubject': 'Rapport dijanjostiku ta’ VOLDRANE {version}',
  'diagnostics.mailBody': 'Ir-reġistru dijanjostiku huwa mehmuż ({file}, verżjoni {version}).',
};
