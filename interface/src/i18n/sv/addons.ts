export const addons = {
  'addons.permission.mail.subscribe.label': 'Få meddelande om nya e-postmeddelanden',
  'addons.permission.mail.read.label': 'Läsa dina meddelanden',
  'addons.permission.mail.send.label': 'Skicka meddelanden',
  'addons.permission.mail.write.label': 'Ändra dina meddelanden',
  'addons.permission.ui.panel.label': 'Visa en panel i programmet',
  'addons.permission.storage.private.label': 'Lagra privata data',
  'addons.permission.net.fetch.label': 'Kontakta de angivna domänerna',
  'addons.permission.account.provision.label':
    'Lämna över dina inloggningsuppgifter för postlådan till en lokal agent',
  'addons.permission.account.provision.read.label':
    'Läsa dina inloggningsuppgifter för postlådan, inklusive lösenord',
  'addons.permission.ai.assist.label': 'Vidarebefordra en begäran till Hestramo',
  'addons.permission.copilot.provide.label': 'Ge förslag för sortering och skrivande',
  'addons.permission.assistant.tools.label': 'Tillhandahålla verktyg åt assistenten',
  'addons.panel.awaitingPermissions':
    '{name} väntar fortfarande på ditt medgivande för: {permissions}. Du kan ge det under Inställningar › Moduler.',
  'addons.panel.installFailed':
    '{name} kunde inte starta. Du kan inaktivera eller avinstallera den under Inställningar › Moduler.',
  'addons.panels.title': 'Moduler',
  'addons.panels.empty':
    'Ingen modul visar någon panel ännu. Moduler installeras och godkänns under Inställningar › Moduler.',
  'addons.panels.by': 'Modul {name}',
  'app.addons.loading': 'Läser in {name}…',
  'app.addons.appUnreachable':
    '{name} svarar inte just nu: här är översikten för den här arbetsstationen. Nytt försök om några sekunder.',
  'app.addons.portTaken':
    '{name} kan inte visas: ett annat program upptar dess port på den här datorn. Inget visas eller skickas till det; här är arbetsplatsens sammanfattning.',
  'app.addons.back': 'Tillbaka till {name}',
  'app.addons.entries': 'Modulernas poster',
};
