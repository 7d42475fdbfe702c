// The clinical reports' validation queue.

export const clinical: Readonly<Record<string, string>> = {
  'crValidation.title': 'Relatórios clínicos a associar',
  'crValidation.empty': 'Nenhum relatório a aguardar validação.',
  'crValidation.loading': 'A carregar a fila de validação…',
  'crValidation.notice.resolved': 'Relatório associado ao processo escolhido.',
  'crValidation.notice.resolved.deposited':
    'Relatório associado ao processo escolhido e depositado por mensagens seguras.',
  'crValidation.notice.resolved.depositFailed':
    'Relatório associado, mas não foi possível efetuar o depósito: {detail}',
  'crValidation.notice.resolved.producerMissing':
    'Relatório associado; o depósito aguarda a identidade do produtor (Definições › Produtor).',
  'crValidation.notice.rejected': 'Entrada rejeitada.',
  'crValidation.notice.error': 'Ação impossível: {detail}',
  'crValidation.entry.received': 'recebido em {at}',
  'crValidation.entry.ins.qualified': 'INS qualificado pelo teleserviço INSi.',
  'crValidation.entry.ins.notQualified': 'INS não qualificado: {reason}',
  'crValidation.entry.ins.noMatch': 'O INSi não encontrou nenhuma identidade.',
  'crValidation.entry.ins.error': 'Erro do teleserviço INSi: {reason}',
  'crValidation.entry.candidates': 'Processos clínicos propostos',
  'crValidation.entry.noCandidates': 'Nenhum processo clínico proposto.',
  'crValidation.entry.candidate.confidence.exact': 'correspondência exata',
  'crValidation.entry.candidate.confidence.partial': 'correspondência parcial',
  'crValidation.entry.candidate.confidence.none': 'nenhuma correspondência',
  'crValidation.entry.resolve': 'Associar a este processo',
  'crValidation.entry.resolve.blocked':
    'Associação impossível: o INS deste relatório não foi qualificado pelo INSi. Rejeite a entrada ou associe o documento manualmente no programa do processo clínico.',
  'crValidation.entry.reject': 'Rejeitar',
  'crValidation.entry.reject.reason': 'Motivo da rejeição',
};
