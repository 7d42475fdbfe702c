export const addons = {
  'addons.permission.mail.subscribe.label': 'Prejemanje obvestil o novih sporočilih',
  'addons.permission.mail.read.label': 'Branje vaših sporočil',
  'addons.permission.mail.send.label': 'Pošiljanje sporočil',
  'addons.permission.mail.write.label': 'Spreminjanje vaših sporočil',
  'addons.permission.ui.panel.label': 'Prikaz plošče v aplikaciji',
  'addons.permission.storage.private.label': 'Shranjevanje zasebnih podatkov',
  'addons.permission.net.fetch.label': 'Povezovanje z navedenimi domenami',
  'addons.permission.account.provision.label': 'Zaupanje poverilnic predala lokalnemu agentu',
  'addons.permission.account.provision.read.label': 'Branje poverilnic predala, vključno z geslom',
  'addons.permission.ai.assist.label': 'Posredovanje zahteve storitvi Hestramo',
  'addons.permission.copilot.provide.label': 'Ponujanje predlogov za razvrščanje in pisanje',
  'addons.permission.assistant.tools.label': 'Ponujanje orodij pomočniku',
  'addons.panel.awaitingPermissions':
    '{name} še vedno čaka na vaše soglasje za: {permissions}. Podate ga lahko v Nastavitve › Moduli.',
  'addons.panel.installFailed':
    'Modula {name} ni bilo mogoče zagnati. Izklopite ali odstranite ga lahko v Nastavitve › Moduli.',
  'addons.panels.title': 'Moduli',
  'addons.panels.empty':
    'Noben modul še ne prikazuje plošče. Module namestite in odobrite v Nastavitve › Moduli.',
  'addons.panels.by': 'Modul {name}',
  'app.addons.loading': 'Nalaganje: {name} …',
  'app.addons.appUnreachable':
    '{name} se trenutno ne odziva: tukaj je povzetek s te delovne postaje. Nov poskus čez nekaj sekund.',
  'app.addons.portTaken':
    '{name} ni mogoče prikazati: drug program zaseda njegova vrata na tem računalniku. Nič mu ni prikazano ali poslano; tu je povzetek te delovne postaje.',
  'app.addons.back': 'Nazaj na {name}',
  'app.addons.entries': 'Vnosi modulov',
};
