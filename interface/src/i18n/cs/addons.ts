export const addons = {
  'addons.permission.mail.subscribe.label': 'Dostávat oznámení o nových zprávách',
  'addons.permission.mail.read.label': 'Číst vaše zprávy',
  'addons.permission.mail.send.label': 'Odesílat zprávy',
  'addons.permission.mail.write.label': 'Upravovat vaše zprávy',
  'addons.permission.ui.panel.label': 'Zobrazit panel v aplikaci',
  'addons.permission.storage.private.label': 'Ukládat soukromá data',
  'addons.permission.net.fetch.label': 'Kontaktovat deklarované domény',
  'addons.permission.account.provision.label':
    'Svěřit přihlašovací údaje schránky místnímu agentovi',
  'addons.permission.account.provision.read.label': 'Číst přihlašovací údaje schránky včetně hesla',
  'addons.permission.ai.assist.label': 'Předat požadavek službě Hestramo',
  'addons.permission.copilot.provide.label': 'Poskytovat návrhy pro třídění a psaní',
  'addons.permission.assistant.tools.label': 'Poskytovat nástroje asistentovi',
  'addons.panel.awaitingPermissions':
    '{name} stále čeká na váš souhlas s: {permissions}. Můžete jej udělit v Nastavení › Moduly.',
  'addons.panel.installFailed':
    '{name} se nepodařilo spustit. Můžete jej vypnout nebo odinstalovat v Nastavení › Moduly.',
  'addons.panels.title': 'Moduly',
  'addons.panels.empty':
    'Žádný modul zatím nezobrazuje panel. Moduly se instalují a povolují v Nastavení › Moduly.',
  'addons.panels.by': 'Modul {name}',
  'app.addons.loading': 'Načítání: {name}…',
  'app.addons.appUnreachable':
    '{name} momentálně neodpovídá: zde je přehled z této pracovní stanice. Nový pokus za několik sekund.',
  'app.addons.portTaken':
    '{name} nelze zobrazit: jiný program obsadil jeho port na tomto počítači. Nic se mu neukazuje ani neposílá; zde je přehled tohoto pracoviště.',
  'app.addons.back': 'Zpět na {name}',
  'app.addons.entries': 'Položky modulů',
};
