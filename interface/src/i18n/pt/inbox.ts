export const inbox = {
  'inbox.folders': 'Pastas',
  'inbox.folder.inbox': 'Caixa de entrada',
  'inbox.folder.drafts': 'Rascunhos',
  'inbox.folder.sent': 'Enviados',
  'inbox.folder.archive': 'Arquivo',
  'inbox.folder.junk': 'Correio indesejado',
  'inbox.folder.trash': 'Lixo',
  'inbox.messages': 'Mensagens',
  'inbox.noSubject': '(sem assunto)',
  'inbox.select': 'Selecione uma mensagem para a ler.',
  'inbox.from': 'De',
  'inbox.date': 'Data',
};
