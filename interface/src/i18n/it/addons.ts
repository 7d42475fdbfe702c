export const addons = {
  'addons.permission.mail.subscribe.label': 'Ricevere notifiche dei nuovi messaggi',
  'addons.permission.mail.read.label': 'Leggere i suoi messaggi',
  'addons.permission.mail.send.label': 'Inviare messaggi',
  'addons.permission.mail.write.label': 'Modificare i suoi messaggi',
  'addons.permission.ui.panel.label': 'Mostrare un pannello nell’applicazione',
  'addons.permission.storage.private.label': 'Memorizzare dati privati',
  'addons.permission.net.fetch.label': 'Contattare i domini dichiarati',
  'addons.permission.account.provision.label':
    'Affidare le credenziali della casella a un agente locale',
  'addons.permission.account.provision.read.label':
    'Leggere le credenziali della casella, password compresa',
  'addons.permission.ai.assist.label': 'Inoltrare una richiesta a Hestramo',
  'addons.permission.copilot.provide.label': 'Fornire suggerimenti di smistamento e redazione',
  'addons.permission.assistant.tools.label': 'Fornire strumenti all’assistente',
  'addons.panel.awaitingPermissions':
    '{name} attende ancora il suo consenso per: {permissions}. Può darlo in Impostazioni › Moduli.',
  'addons.panel.installFailed':
    '{name} non è riuscito ad avviarsi. Può disattivarlo o disinstallarlo in Impostazioni › Moduli.',
  'addons.panels.title': 'Moduli',
  'addons.panels.empty':
    'Per ora nessun modulo mostra un pannello. I moduli si installano e si autorizzano in Impostazioni › Moduli.',
  'addons.panels.by': 'Modulo {name}',
  'app.addons.loading': 'Caricamento di {name}…',
  'app.addons.appUnreachable':
    '{name} al momento non risponde: ecco il riepilogo di questa postazione. Nuovo tentativo tra pochi secondi.',
  'app.addons.portTaken':
    '{name} non può essere mostrato: un altro programma occupa la sua porta su questo computer. Non gli viene mostrato né inviato nulla; ecco il riepilogo di questa postazione.',
  'app.addons.back': 'Torna a {name}',
  'app.addons.entries': 'Voci dei moduli',
};
