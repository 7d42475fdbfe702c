export const addons = {
  'addons.permission.mail.subscribe.label': 'Saada teateid uutest kirjadest',
  'addons.permission.mail.read.label': 'Lugeda teie kirju',
  'addons.permission.mail.send.label': 'Saata kirju',
  'addons.permission.mail.write.label': 'Muuta teie kirju',
  'addons.permission.ui.panel.label': 'Kuvada rakenduses paneeli',
  'addons.permission.storage.private.label': 'Salvestada privaatseid andmeid',
  'addons.permission.net.fetch.label': 'Võtta ühendust deklareeritud domeenidega',
  'addons.permission.account.provision.label': 'Anda teie postkasti tunnused kohalikule agendile',
  'addons.permission.account.provision.read.label':
    'Lugeda teie postkasti tunnuseid koos parooliga',
  'addons.permission.ai.assist.label': 'Edastada päring Hestramole',
  'addons.permission.copilot.provide.label': 'Pakkuda sortimis- ja kirjutamissoovitusi',
  'addons.permission.assistant.tools.label': 'Pakkuda assistendile tööriistu',
  'addons.panel.awaitingPermissions':
    '{name} ootab endiselt teie nõusolekut: {permissions}. Saate selle anda jaotises Seaded › Moodulid.',
  'addons.panel.installFailed':
    '{name} ei käivitunud. Saate selle keelata või eemaldada jaotises Seaded › Moodulid.',
  'addons.panels.title': 'Moodulid',
  'addons.panels.empty':
    'Ükski moodul ei kuva veel paneeli. Mooduleid paigaldatakse ja lubatakse jaotises Seaded › Moodulid.',
  'addons.panels.by': 'Moodul {name}',
  'app.addons.loading': 'Laadimine: {name}…',
  'app.addons.appUnreachable':
    '{name} ei vasta praegu: siin on selle tööjaama kokkuvõte. Uus katse mõne sekundi pärast.',
  'app.addons.portTaken':
    '{name} ei saa kuvada: selle pordi hoiab selles arvutis teine programm. Talle ei näidata ega saadeta midagi; siin on selle tööjaama kokkuvõte.',
  'app.addons.back': 'Tagasi: {name}',
  'app.addons.entries': 'Moodulite kirjed',
};
