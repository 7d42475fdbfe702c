export const accounts = {
  'agent.error.internal': 'O serviço de correio local encontrou um erro.',
  'agent.error.stopped': 'O serviço de correio local parou.',
  'agent.error.unavailable': 'O serviço de correio local não arrancou.',
  'agent.error.writeFailed': 'O serviço de correio local já não recebe pedidos.',
  'agent.error.timeout': 'O serviço de correio local não respondeu a tempo.',
  'agent.error.unknownMethod': 'O serviço de correio local não oferece esta função.',
  'agent.error.requestTooLong': 'Pedido demasiado grande: os anexos são demasiado pesados.',
  'agent.error.notProvisionable':
    'Esta conta não pode ser confiada ao PRAVELON: as suas definições estão incompletas.',
  'agent.error.folderNotFound':
    'Esta pasta já não existe no servidor: foi aí eliminada ou mudou de nome.',
  'agent.error.localFolderNotFound':
    'Esta pasta já não está na cópia guardada neste computador. Tente novamente após a próxima sincronização.',
  'agent.error.sourceUnavailableOffline':
    'A origem desta mensagem não é guardada neste computador e não pode ser obtida sem ligação.',
  'agent.error.bodyUnavailableOffline':
    'O conteúdo desta mensagem não é guardado neste computador e não pode ser obtido sem ligação: o anexo não pode ser aberto.',
  'agent.error.attachmentNotFound': 'Este anexo não foi encontrado na mensagem.',
  'agent.error.connectionLost':
    'A ligação ao servidor de correio perdeu-se durante a operação e não foi possível restabelecê-la. Tente novamente dentro de momentos.',
  'agent.error.serverSlow':
    'O servidor de correio está a responder demasiado devagar: a operação foi interrompida. Tente mais tarde.',
  'agent.error.serverAnswerTooLarge':
    'O servidor de correio enviou uma resposta demasiado grande para ser lida: a operação foi interrompida.',
  'agent.error.accountOffline':
    'Não é possível contactar o servidor de correio: só está disponível o correio já guardado neste computador.',
  'agent.error.oauthProviderUnreachable':
    'O fornecedor de início de sessão está inacessível. Verifique a ligação à rede e tente novamente.',
  'agent.error.oauthProviderUnavailable':
    'O fornecedor de início de sessão está indisponível de momento. Tente novamente mais tarde.',
  'agent.error.oauthRecordInvalid':
    'O início de sessão guardado para esta caixa já não pode ser utilizado: volte a ligar a caixa.',
  'agent.error.diskFull':
    'Disco cheio: liberte espaço no disco (esvazie o lixo, elimine ficheiros grandes) e tente novamente.',
  'agent.error.keyringLocked':
    'Não guardado: porta-chaves bloqueado. Desbloqueie o porta-chaves do sistema e escolha «Tentar novamente» no aviso; até lá nada é guardado.',
  'agent.error.storesShut':
    'Não guardado: os seus dados guardados continuam fechados porque o arquivo de palavras-passe está danificado (veja o aviso).',
  'agent.error.localPortTaken':
    'Outro programa ocupa a porta local usada pelo serviço deste suplemento: nada lhe foi enviado.',
  'accounts.localAgent.unavailable':
    'O serviço local de correio não arrancou: as suas caixas reais não estão acessíveis e nada é enviado. Reinicie o VOLDRANE; se a mensagem voltar a aparecer, a instalação tem de ser verificada.',
  'accounts.refused.notice':
    'Palavra-passe recusada pelo servidor: {accounts}. Introduza a nova para voltar a receber e enviar correio.',
  'accounts.refused.action': 'Introduzir a nova palavra-passe',
  'accounts.offline.nextTry': 'Próxima tentativa automática às {time}.',
  'accounts.offline.notice':
    'Sem ligação: {accounts}. O correio já sincronizado continua disponível; os seus envios e ações seguirão assim que a ligação for restabelecida automaticamente.',
  'accounts.mailto.noMailbox':
    'Uma ligação mailto: está em espera: adicione primeiro uma caixa de correio e a mensagem abrirá depois.',
  'accounts.mailto.editorBusy':
    'Uma ligação mailto: está em espera: a sua mensagem abrirá assim que a mensagem em curso for enviada ou fechada.',
  'accounts.keyStore.file':
    'Nenhum porta-chaves do sistema (serviço Secret Service) responde neste posto: a chave que encripta os seus dados é guardada num ficheiro que só o utilizador pode ler. Instale o gnome-keyring (ou outro serviço Secret Service, como o KeePassXC) e reinicie o VOLDRANE: a chave será guardada lá e o ficheiro eliminado.',
  'accounts.keyStore.memory':
    'Nenhum porta-chaves do sistema (serviço Secret Service) responde e a chave dos seus dados guardados não foi encontrada: nada do que fizer agora será conservado ao fechar. Instale ou inicie o gnome-keyring (ou outro serviço Secret Service) e reinicie o VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'O porta-chaves do sistema está bloqueado: a chave que cifra os seus dados fica num ficheiro que só você pode ler. Desbloqueie o porta-chaves e tente novamente: a chave será guardada nele e o ficheiro eliminado.',
  'accounts.keyStore.fileNoKeyring':
    'Ainda não foi criado nenhum porta-chaves neste computador, ou a janela que o cria foi cancelada: a chave que cifra os seus dados é guardada num ficheiro que só você pode ler. Crie o porta-chaves (ou desbloqueie-o) quando o sistema o pedir e tente novamente: a chave será guardada nele e o ficheiro eliminado.',
  'accounts.keyStore.fileRefused':
    'O porta-chaves do sistema respondeu mas recusou guardar a chave que cifra os seus dados: fica num ficheiro que só você pode ler. Verifique se o porta-chaves aceita novos itens (pode estar só de leitura ou cheio) e tente novamente: a chave será guardada nele e o ficheiro eliminado.',
  'accounts.keyStore.locked':
    'O porta-chaves do sistema está bloqueado ou não devolve a chave dos seus dados guardados: ficam intactos mas fechados, e nada do que fizer agora será guardado. Desbloqueie o porta-chaves e tente novamente.',
  'accounts.keyStore.noKeyring':
    'Não há nenhum porta-chaves aberto neste computador, ou a janela que o cria foi cancelada: a chave dos seus dados guardados não é encontrada. Ficam intactos mas fechados, e nada do que fizer agora será guardado. Crie ou desbloqueie o porta-chaves que guarda esta chave e tente novamente.',
  'accounts.keyStore.retry': 'Tentar novamente',
  'accounts.storesSetAside':
    'Alguns dados guardados estavam ilegíveis: o VOLDRANE arrancou sem eles, vazios. Cópias danificadas guardadas: {stores}.',
  'accounts.cacheSetAside':
    'A cópia offline do correio de {account} estava ilegível: foi posta de parte e o correio está a ser lido novamente do servidor. Cópia danificada guardada: {aside}.',
  'accounts.storesShut':
    'O armazenamento de palavras-passe está danificado: {file}. Fica como está e o VOLDRANE arrancou sem os seus dados guardados: nada do que fizer agora será guardado. Guarde este ficheiro e contacte o seu suporte.',
  'accounts.connectError': 'Não é possível ligar a {account}: {reason}',
  'accounts.setup.title': 'Adicione a sua primeira caixa',
  'accounts.setup.message':
    'Ainda não há nenhuma caixa de correio configurada neste posto. Adicione uma caixa MSSanté ou outra conta de correio a partir das definições.',
  'accounts.setup.open': 'Adicionar uma caixa',
  'accounts.demo.name': 'Conta de demonstração',
  'accounts.demo.notice':
    'Modo de demonstração: o serviço local não está acessível. As mensagens apresentadas são exemplos guardados em memória; nada é guardado nem enviado.',
};

export const pending = {
  'accounts.pending.title': 'Ações pendentes no servidor ({count})',
  'accounts.pending.send': 'Envio de «{subject}»',
  'accounts.pending.move': 'Movimentação de «{subject}»',
  'accounts.pending.delete': 'Eliminação de «{subject}»',
  'accounts.pending.flags': 'Marcação de «{subject}»',
  'accounts.pending.receipt': 'Confirmação de leitura de «{subject}»',
  'accounts.pending.noSubject': '(sem assunto)',
  'accounts.pending.recipientsRefused': 'Destinatários recusados pelo servidor: {addresses}',
  'accounts.pending.serverUnreachable':
    'Servidor de envio inacessível: a mensagem sairá sozinha assim que o servidor responder.',
  'accounts.pending.retry': 'Tentar novamente',
  'accounts.pending.discard': 'Abandonar',
  'accounts.pending.discardWarning':
    'Esta ação nunca será aplicada no servidor: a mensagem ou a alteração será perdida.',
  'accounts.pending.discardConfirm': 'Confirmar o abandono',
  'accounts.pending.keep': 'Manter',
  'accounts.pending.lostSend':
    'Uma mensagem à espera de envio pode ter-se perdido: a cache local desta conta estava danificada e não pôde ser lida. Verifique os itens enviados e volte a enviar a mensagem se necessário.',
  'accounts.pending.lostSendRead': 'Compreendi',
};
