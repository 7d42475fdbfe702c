export const auth = {
  'auth.title': 'Inicio de sesión',
  'auth.subtitle': 'Inicie sesión con su cuenta unificada Zortak para continuar.',
  'auth.login.button': 'Iniciar sesión con Zortak',
  'auth.register.hint': '¿Todavía no tiene cuenta?',
  'auth.register.notice':
    'Su cuenta se crea en Zortak, la identidad común de los servicios CALWEND: la página se abre en su navegador y después vuelve usted aquí.',
  'auth.register.button': 'Crear una cuenta Zortak',
  'auth.status.checking': 'Comprobando la sesión…',
  'auth.status.redirecting': 'Redirigiendo a Zortak…',
  'auth.status.exchanging': 'Iniciando sesión…',
  'auth.error.generic': 'No se ha podido iniciar sesión. Vuelva a intentarlo.',
  'auth.error.notConfigured':
    'La cuenta unificada Zortak todavía no está configurada en este equipo.',
  'auth.session.signedInAs': 'Sesión iniciada como',
  'auth.logout.button': 'Cerrar sesión',
};
