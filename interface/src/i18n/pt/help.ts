export const help = {
  'help.title': 'Ajuda',
  'help.close': 'Fechar a ajuda',
  'help.ask.label': 'A sua pergunta sobre a aplicação',
  'help.ask.submit': 'Perguntar',
  'help.ask.unknown':
    'Não sei: nada na documentação do Voldrane responde a esta pergunta. Eis a quem perguntar.',
  'help.ask.contact': 'O apoio da sua instituição, ou o guia completo (README.md).',
  'help.fallback.pending': 'Nada na ajuda escrita: o Hestramo procura na documentação…',
  'help.fallback.unavailable':
    'O Hestramo está inacessível: apenas foi consultada a ajuda escrita do produto.',
  'help.fallback.disabled':
    'O Hestramo não está ativado: apenas foi consultada a ajuda escrita do produto.',
  'help.source': 'Fonte: {source}',
  'help.topics': 'Perguntas frequentes',
  'help.plan': 'Posso fazê-lo por si:',
  'help.mail.q1': 'Como reconhecer uma mensagem fraudulenta?',
  'help.mail.a1':
    'Verifique o endereço real do remetente, desconfie de ligações e de anexos inesperados e, em caso de dúvida, utilize o botão de denúncia do painel de leitura.',
  'help.mail.q2': 'Como pesquisar mensagens e criar regras de triagem?',
  'help.mail.a2':
    'Escreva as palavras no campo de pesquisa da lista; as regras criam-se em Definições > Regras e arrumam as mensagens recebidas na pasta escolhida.',
  'help.mail.q3': 'Como encriptar uma mensagem ponto a ponto?',
  'help.mail.a3':
    'Este posto não assina nem encripta mensagens. Com «Exigir a encriptação no envio» assinalado, o envio é recusado e a janela de redação diz porquê.',
  'help.mail.q4': 'Como criar, renomear ou eliminar uma pasta?',
  'help.mail.a4':
    'Por baixo da lista de pastas, «Nova pasta» cria uma; «Mais ações» permite renomear ou eliminar a pasta selecionada, após confirmação.',
  'help.contacts.q1': 'Como adicionar um contacto ao livro de endereços?',
  'help.contacts.a1':
    'No painel Contactos, «Novo contacto» abre a ficha; a partir de uma mensagem, a ação «Adicionar aos contactos» retoma o nome e o endereço do remetente.',
  'help.agenda.q1': 'Como criar um evento na agenda?',
  'help.agenda.a1':
    'No painel Agenda, clique num intervalo horário ou em «Novo evento»; também é possível criar um evento a partir de uma mensagem aberta.',
  'help.tasks.q1': 'Como acompanhar as minhas tarefas e os respetivos prazos?',
  'help.tasks.a1':
    'O painel Tarefas lista as suas tarefas; cada uma pode ter um prazo, uma prioridade e um lembrete. As tarefas em atraso são contadas no ícone.',
  'help.notes.q1': 'Onde tomar notas?',
  'help.notes.a1':
    'O painel Notas guarda as suas notas, organizadas por lista, e sincroniza-as com os seus dispositivos.',
  'help.feeds.q1': 'Como seguir um feed de notícias?',
  'help.feeds.a1':
    'No painel Feeds, cole o endereço https do feed e escolha «Seguir»; os artigos não lidos são contados no ícone.',
  'help.settings.q1': 'Onde se configura a aplicação?',
  'help.settings.a1':
    'A roda dentada no fundo da barra lateral abre as Definições: aspeto, segurança, notificações, contas, atalhos de teclado e assistente.',
  'help.settings.q2': 'Como funciona o armazenamento sem ligação?',
  'help.settings.a2':
    'As mensagens são guardadas encriptadas no posto; a duração da conservação sem ligação define-se em Definições > Armazenamento.',
  'help.settings.q3': 'Como adicionar uma caixa IMAP?',
  'help.settings.a3':
    'Definições > Contas > Adicionar: introduza o endereço, o nome de utilizador e a palavra-passe; os servidores IMAP e SMTP são encontrados sempre que possível.',
  'help.settings.q4': 'Como transferir a minha conta para outro dispositivo?',
  'help.settings.a4':
    'A partir da conta do fabricante, associe o novo dispositivo com o código apresentado ou o código QR e, em seguida, confirme a ligação no navegador.',
  'help.lomerand.q1': 'Como migrar um correio antigo?',
  'help.lomerand.a1':
    'A secção Migração das definições copia mensagens, agendas e contactos de uma caixa antiga, com um registo de cada passagem.',
  'help.addons.q1': 'Como instalar uma extensão?',
  'help.addons.a1':
    'O painel Extensões apresenta o catálogo; cada extensão assinada indica as permissões pedidas antes da ativação.',
  'help.addons.q2': 'Como retirar as permissões de uma extensão?',
  'help.addons.a2':
    'No detalhe da extensão, retire uma permissão ou desative-a; «Revogar tudo» retira-as todas.',
  'help.validation.q1':
    'Como validar os relatórios clínicos recebidos por mensagens de saúde seguras?',
  'help.validation.a1':
    'Os relatórios pendentes aparecem no painel Validação, com o motivo da espera; valide ou rejeite cada um.',
};
