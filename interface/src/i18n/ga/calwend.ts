export const calwend = {
  'settings.calwend.expired':
    'Tá seisiún CALWEND imithe in éag ar an ngléas seo: oibríonn do phost, ach tá sioncronú na mboscaí poist idir gléasanna ar sos.',
  'settings.calwend.reconnect': 'Athcheangail',
  'settings.accounts.oauth.returnPage.title': 'Ceangal críochnaithe',
  'settings.accounts.oauth.returnPage.message':
    'Is féidir leat an cluaisín seo a dhúnadh agus filleadh ar VOLDRANE.',
  'settings.accounts.oauth.returnPage.dashboard': 'Oscail mo chuntas',
};
