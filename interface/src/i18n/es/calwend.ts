export const calwend = {
  'settings.calwend.expired':
    'La sesión de CALWEND ha caducado en este dispositivo: su correo funciona, pero la sincronización de los buzones entre dispositivos está en pausa.',
  'settings.calwend.reconnect': 'Volver a conectarse',
  'settings.accounts.oauth.returnPage.title': 'Conexión completada',
  'settings.accounts.oauth.returnPage.message': 'Puede cerrar esta pestaña y volver a VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Abrir mi cuenta',
};
