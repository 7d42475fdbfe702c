export const addons = {
  'addons.permission.mail.subscribe.label': 'Op de hoogte gebracht worden van nieuwe berichten',
  'addons.permission.mail.read.label': 'Uw berichten lezen',
  'addons.permission.mail.send.label': 'Berichten verzenden',
  'addons.permission.mail.write.label': 'Uw berichten wijzigen',
  'addons.permission.ui.panel.label': 'Een paneel in de toepassing tonen',
  'addons.permission.storage.private.label': 'Privégegevens opslaan',
  'addons.permission.net.fetch.label': 'Contact opnemen met de opgegeven domeinen',
  'addons.permission.account.provision.label':
    'Uw mailboxgegevens aan een lokale agent toevertrouwen',
  'addons.permission.account.provision.read.label':
    'Uw mailboxgegevens lezen, inclusief wachtwoord',
  'addons.permission.ai.assist.label': 'Een verzoek doorsturen naar Hestramo',
  'addons.permission.copilot.provide.label': 'Suggesties voor sorteren en schrijven leveren',
  'addons.permission.assistant.tools.label': 'Hulpmiddelen aan de assistent leveren',
  'addons.panel.awaitingPermissions':
    '{name} wacht nog op uw toestemming voor: {permissions}. U kunt die geven via Instellingen › Modules.',
  'addons.panel.installFailed':
    '{name} kon niet starten. U kunt het uitschakelen of verwijderen via Instellingen › Modules.',
  'addons.panels.title': 'Modules',
  'addons.panels.empty':
    'Nog geen enkele module toont een paneel. Modules worden geïnstalleerd en toegestaan via Instellingen › Modules.',
  'addons.panels.by': 'Module {name}',
  'app.addons.loading': '{name} laden…',
  'app.addons.appUnreachable':
    '{name} reageert op dit moment niet: hier is het overzicht van deze werkplek. Nieuwe poging over enkele seconden.',
  'app.addons.portTaken':
    '{name} kan niet worden getoond: een ander programma bezet zijn poort op deze computer. Er wordt niets aan getoond of verzonden; hier is het overzicht van deze werkplek.',
  'app.addons.back': 'Terug naar {name}',
  'app.addons.entries': 'Onderdelen van de modules',
};
