export const calwend = {
  'settings.calwend.expired':
    'A sessão CALWEND expirou neste dispositivo: o seu correio funciona, mas a sincronização das caixas entre dispositivos está em pausa.',
  'settings.calwend.reconnect': 'Voltar a ligar',
  'settings.accounts.oauth.returnPage.title': 'Ligação concluída',
  'settings.accounts.oauth.returnPage.message': 'Pode fechar este separador e voltar ao VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Abrir a minha conta',
};
