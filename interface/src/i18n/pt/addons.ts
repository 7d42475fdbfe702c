export const addons = {
  'addons.permission.mail.subscribe.label': 'Ser notificado de novas mensagens',
  'addons.permission.mail.read.label': 'Ler as suas mensagens',
  'addons.permission.mail.send.label': 'Enviar mensagens',
  'addons.permission.mail.write.label': 'Modificar as suas mensagens',
  'addons.permission.ui.panel.label': 'Apresentar um painel na aplicação',
  'addons.permission.storage.private.label': 'Armazenar dados privados',
  'addons.permission.net.fetch.label': 'Contactar os domínios declarados',
  'addons.permission.account.provision.label':
    'Confiar as credenciais da sua caixa a um agente local',
  'addons.permission.account.provision.read.label':
    'Ler as credenciais da sua caixa, incluindo a palavra-passe',
  'addons.permission.ai.assist.label': 'Encaminhar um pedido para o Hestramo',
  'addons.permission.copilot.provide.label': 'Fornecer sugestões de triagem e redação',
  'addons.permission.assistant.tools.label': 'Fornecer ferramentas ao assistente',
  'addons.panel.awaitingPermissions':
    '{name} ainda aguarda a sua autorização para: {permissions}. Pode concedê-la em Definições › Módulos.',
  'addons.panel.installFailed':
    'Não foi possível iniciar {name}. Pode desativá-lo ou desinstalá-lo em Definições › Módulos.',
  'addons.panels.title': 'Módulos',
  'addons.panels.empty':
    'Por enquanto, nenhum módulo apresenta um painel. Os módulos instalam-se e autorizam-se em Definições › Módulos.',
  'addons.panels.by': 'Módulo {name}',
  'app.addons.loading': 'A carregar {name}…',
  'app.addons.appUnreachable':
    '{name} não responde de momento: eis o resumo deste posto. Nova tentativa dentro de alguns segundos.',
  'app.addons.portTaken':
    '{name} não pode ser apresentado: outro programa ocupa a sua porta neste computador. Nada lhe é mostrado nem enviado; eis o resumo deste posto.',
  'app.addons.back': 'Voltar a {name}',
  'app.addons.entries': 'Entradas dos módulos',
};
