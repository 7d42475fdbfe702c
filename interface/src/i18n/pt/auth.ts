export const auth = {
  'auth.title': 'Início de sessão',
  'auth.subtitle': 'Inicie sessão com a sua conta unificada Zortak para continuar.',
  'auth.login.button': 'Iniciar sessão com o Zortak',
  'auth.register.hint': 'Ainda não tem conta?',
  'auth.register.notice':
    'A sua conta é criada no Zortak, a identidade comum dos serviços CALWEND: a página abre-se no seu navegador e depois volta aqui.',
  'auth.register.button': 'Criar uma conta Zortak',
  'auth.status.checking': 'A verificar a sessão…',
  'auth.status.redirecting': 'A redirecionar para o Zortak…',
  'auth.status.exchanging': 'A iniciar sessão…',
  'auth.error.generic': 'Não foi possível iniciar sessão. Tente novamente.',
  'auth.error.notConfigured': 'A conta unificada Zortak ainda não está configurada neste posto.',
  'auth.session.signedInAs': 'Sessão iniciada como',
  'auth.logout.button': 'Terminar sessão',
};
