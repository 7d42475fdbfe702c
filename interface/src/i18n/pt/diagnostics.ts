export const diagnostics = {
  'diagnostics.report': 'Comunicar',
  'diagnostics.title': 'Relatório de diagnóstico',
  'diagnostics.intro':
    'Este relatório ajuda a equipa do VOLDRANE a compreender um problema. Os endereços aparecem ocultados.',
  'diagnostics.comment': 'Descreva o que aconteceu (opcional)',
  'diagnostics.preview': 'Pré-visualização do registo',
  'diagnostics.loading': 'A ler o registo…',
  'diagnostics.empty': 'O registo está vazio.',
  'diagnostics.compose': 'Enviar para {address}',
  'diagnostics.save': 'Guardar',
  'diagnostics.close': 'Fechar',
  'diagnostics.outcome.noAccount': 'De momento, nenhuma caixa pode enviar este relatório.',
  'diagnostics.outcome.saved': 'Relatório guardado.',
  'diagnostics.outcome.sent': 'Relatório pronto a enviar.',
  'diagnostics.mailSubject': 'Relatório de diagnóstico do VOLDRANE {version}',
  'diagnostics.mailBody': 'Segue em anexo o registo de diagnóstico ({file}, versão {version}).',
};
