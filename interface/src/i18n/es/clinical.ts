// The clinical reports' validation queue.

export const clinical: Readonly<Record<string, string>> = {
  'crValidation.title': 'Informes clínicos por vincular',
  'crValidation.empty': 'Ningún informe pendiente de validación.',
  'crValidation.loading': 'Cargando la cola de validación…',
  'crValidation.notice.resolved': 'Informe vinculado a la historia elegida.',
  'crValidation.notice.resolved.deposited':
    'Informe vinculado a la historia elegida y depositado por mensajería segura.',
  'crValidation.notice.resolved.depositFailed':
    'Informe vinculado, pero el depósito no se ha podido enviar: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Informe vinculado; el depósito espera la identidad del productor (Configuración › Productor).',
  'crValidation.notice.rejected': 'Entrada rechazada.',
  'crValidation.notice.error': 'Acción imposible: {detail}',
  'crValidation.entry.received': 'recibido el {at}',
  'crValidation.entry.ins.qualified': 'INS cualificada por el teleservicio INSi.',
  'crValidation.entry.ins.notQualified': 'INS no cualificada: {reason}',
  'crValidation.entry.ins.noMatch': 'El INSi no ha encontrado ninguna identidad.',
  'crValidation.entry.ins.error': 'Error del teleservicio INSi: {reason}',
  'crValidation.entry.candidates': 'Historias clínicas propuestas',
  'crValidation.entry.noCandidates': 'Ninguna historia clínica propuesta.',
  'crValidation.entry.candidate.confidence.exact': 'coincidencia exacta',
  'crValidation.entry.candidate.confidence.partial': 'coincidencia parcial',
  'crValidation.entry.candidate.confidence.none': 'ninguna coincidencia',
  'crValidation.entry.resolve': 'Vincular a esta historia',
  'crValidation.entry.resolve.blocked':
    'Vinculación imposible: la INS de este informe no ha sido cualificada por el INSi. Rechace la entrada o vincule el documento manualmente en el programa de historia clínica.',
  'crValidation.entry.reject': 'Rechazar',
  'crValidation.entry.reject.reason': 'Motivo del rechazo',
};
