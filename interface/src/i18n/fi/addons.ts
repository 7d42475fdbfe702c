export const addons = {
  'addons.permission.mail.subscribe.label': 'Saada ilmoitus uusista viesteistä',
  'addons.permission.mail.read.label': 'Lukea viestejäsi',
  'addons.permission.mail.send.label': 'Lähettää viestejä',
  'addons.permission.mail.write.label': 'Muokata viestejäsi',
  'addons.permission.ui.panel.label': 'Näyttää paneelin sovelluksessa',
  'addons.permission.storage.private.label': 'Tallentaa yksityisiä tietoja',
  'addons.permission.net.fetch.label': 'Ottaa yhteyttä ilmoitettuihin verkkotunnuksiin',
  'addons.permission.account.provision.label':
    'Luovuttaa postilaatikon tunnistetietosi paikalliselle agentille',
  'addons.permission.account.provision.read.label':
    'Lukea postilaatikon tunnistetietosi salasana mukaan lukien',
  'addons.permission.ai.assist.label': 'Välittää pyyntö Hestramolle',
  'addons.permission.copilot.provide.label': 'Antaa lajittelu- ja kirjoitusehdotuksia',
  'addons.permission.assistant.tools.label': 'Tarjota työkaluja avustajalle',
  'addons.panel.awaitingPermissions':
    '{name} odottaa yhä suostumustasi seuraaviin: {permissions}. Voit antaa sen kohdassa Asetukset › Moduulit.',
  'addons.panel.installFailed':
    '{name} ei voinut käynnistyä. Voit poistaa sen käytöstä tai asennuksen kohdassa Asetukset › Moduulit.',
  'addons.panels.title': 'Moduulit',
  'addons.panels.empty':
    'Mikään moduuli ei vielä näytä paneelia. Moduulit asennetaan ja sallitaan kohdassa Asetukset › Moduulit.',
  'addons.panels.by': 'Moduuli {name}',
  'app.addons.loading': 'Ladataan: {name}…',
  'app.addons.appUnreachable':
    '{name} ei vastaa juuri nyt: tässä on tämän työaseman kooste. Uusi yritys muutaman sekunnin kuluttua.',
  'app.addons.portTaken':
    '{name} ei voi näkyä: toinen ohjelma varaa sen portin tässä tietokoneessa. Sille ei näytetä eikä lähetetä mitään; tässä tämän työaseman kooste.',
  'app.addons.back': 'Takaisin: {name}',
  'app.addons.entries': 'Moduulien kohteet',
};
