export const calwend = {
  'settings.calwend.expired':
    'Is-sessjoni CALWEND skadiet fuq dan it-tagħmir: il-posta taħdem, iżda s-sinkronizzazzjoni tal-kaxxi postali bejn it-tagħmir hija sospiża.',
  'settings.calwend.reconnect': 'Erġa’ qabbad',
  'settings.accounts.oauth.returnPage.title': 'Il-konnessjoni tlestiet',
  'settings.accounts.oauth.returnPage.message':
    'Tista’ tagħlaq din it-tab u terġa’ lura għal VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Iftaħ il-kont tiegħi',
};
