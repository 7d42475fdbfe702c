export const addons = {
  'addons.permission.mail.subscribe.label': 'Értesítés új üzenetekről',
  'addons.permission.mail.read.label': 'Az üzenetei olvasása',
  'addons.permission.mail.send.label': 'Üzenetek küldése',
  'addons.permission.mail.write.label': 'Az üzenetei módosítása',
  'addons.permission.ui.panel.label': 'Panel megjelenítése az alkalmazásban',
  'addons.permission.storage.private.label': 'Személyes adatok tárolása',
  'addons.permission.net.fetch.label': 'Kapcsolat a megadott tartományokkal',
  'addons.permission.account.provision.label':
    'Postafiókja hitelesítő adatainak átadása egy helyi ügynöknek',
  'addons.permission.account.provision.read.label':
    'Postafiókja hitelesítő adatainak olvasása, a jelszót is beleértve',
  'addons.permission.ai.assist.label': 'Kérés továbbítása a Hestramo felé',
  'addons.permission.copilot.provide.label': 'Rendezési és írási javaslatok adása',
  'addons.permission.assistant.tools.label': 'Eszközök biztosítása az asszisztensnek',
  'addons.panel.awaitingPermissions':
    '{name} még várja a hozzájárulását ehhez: {permissions}. Ezt a Beállítások › Bővítmények menüpontban adhatja meg.',
  'addons.panel.installFailed':
    '{name} nem tudott elindulni. Kikapcsolhatja vagy eltávolíthatja a Beállítások › Bővítmények menüpontban.',
  'addons.panels.title': 'Bővítmények',
  'addons.panels.empty':
    'Egyelőre egyik bővítmény sem jelenít meg panelt. A bővítmények a Beállítások › Bővítmények menüpontban telepíthetők és engedélyezhetők.',
  'addons.panels.by': 'Bővítmény: {name}',
  'app.addons.loading': 'Betöltés: {name}…',
  'app.addons.appUnreachable':
    '{name} jelenleg nem válaszol: íme a munkaállomás összefoglalója. Új próbálkozás néhány másodperc múlva.',
  'app.addons.portTaken':
    '{name} nem jeleníthető meg: egy másik program foglalja a portját ezen a számítógépen. Semmit sem mutatunk vagy küldünk neki; íme a munkaállomás összefoglalója.',
  'app.addons.back': 'Vissza: {name}',
  'app.addons.entries': 'Bővítménybejegyzések',
};
