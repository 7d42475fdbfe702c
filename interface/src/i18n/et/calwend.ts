export const calwend = {
  'settings.calwend.expired':
    'CALWEND-seanss on selles seadmes aegunud: teie post töötab, kuid postkastide sünkroonimine seadmete vahel on peatatud.',
  'settings.calwend.reconnect': 'Logi uuesti sisse',
  'settings.accounts.oauth.returnPage.title': 'Sisselogimine lõpetatud',
  'settings.accounts.oauth.returnPage.message':
    "Võite selle vahekaardi sulgeda ja naasta VOLDRANE'i.",
  'settings.accounts.oauth.returnPage.dashboard': 'Ava minu konto',
};
