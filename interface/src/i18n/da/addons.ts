export const addons = {
  'addons.permission.mail.subscribe.label': 'Få besked om nye meddelelser',
  'addons.permission.mail.read.label': 'Læse dine meddelelser',
  'addons.permission.mail.send.label': 'Sende meddelelser',
  'addons.permission.mail.write.label': 'Ændre dine meddelelser',
  'addons.permission.ui.panel.label': 'Vise et panel i programmet',
  'addons.permission.storage.private.label': 'Gemme private data',
  'addons.permission.net.fetch.label': 'Kontakte de angivne domæner',
  'addons.permission.account.provision.label':
    'Overdrage dine loginoplysninger til postkassen til en lokal agent',
  'addons.permission.account.provision.read.label':
    'Læse dine loginoplysninger til postkassen, inklusive adgangskode',
  'addons.permission.ai.assist.label': 'Videresende en anmodning til Hestramo',
  'addons.permission.copilot.provide.label': 'Komme med forslag til sortering og skrivning',
  'addons.permission.assistant.tools.label': 'Stille værktøjer til rådighed for assistenten',
  'addons.panel.awaitingPermissions':
    '{name} venter stadig på dit samtykke til: {permissions}. Du kan give det under Indstillinger › Moduler.',
  'addons.panel.installFailed':
    '{name} kunne ikke starte. Du kan deaktivere eller afinstallere det under Indstillinger › Moduler.',
  'addons.panels.title': 'Moduler',
  'addons.panels.empty':
    'Intet modul viser et panel endnu. Moduler installeres og godkendes under Indstillinger › Moduler.',
  'addons.panels.by': 'Modulet {name}',
  'app.addons.loading': 'Indlæser {name}…',
  'app.addons.appUnreachable':
    '{name} svarer ikke lige nu: her er oversigten for denne arbejdsstation. Nyt forsøg om få sekunder.',
  'app.addons.portTaken':
    '{name} kan ikke vises: et andet program optager dets port på denne computer. Intet vises eller sendes til det; her er denne arbejdsplads’ oversigt.',
  'app.addons.back': 'Tilbage til {name}',
  'app.addons.entries': 'Modulernes punkter',
};
