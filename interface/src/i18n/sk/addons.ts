export const addons = {
  'addons.permission.mail.subscribe.label': 'Dostávať upozornenia na nové správy',
  'addons.permission.mail.read.label': 'Čítať vaše správy',
  'addons.permission.mail.send.label': 'Odosielať správy',
  'addons.permission.mail.write.label': 'Upravovať vaše správy',
  'addons.permission.ui.panel.label': 'Zobraziť panel v aplikácii',
  'addons.permission.storage.private.label': 'Ukladať súkromné údaje',
  'addons.permission.net.fetch.label': 'Kontaktovať deklarované domény',
  'addons.permission.account.provision.label':
    'Zveriť prihlasovacie údaje schránky lokálnemu agentovi',
  'addons.permission.account.provision.read.label':
    'Čítať prihlasovacie údaje schránky vrátane hesla',
  'addons.permission.ai.assist.label': 'Postúpiť požiadavku službe Hestramo',
  'addons.permission.copilot.provide.label': 'Poskytovať návrhy na triedenie a písanie',
  'addons.permission.assistant.tools.label': 'Poskytovať nástroje asistentovi',
  'addons.panel.awaitingPermissions':
    '{name} stále čaká na váš súhlas s: {permissions}. Môžete ho udeliť v Nastavenia › Moduly.',
  'addons.panel.installFailed':
    '{name} sa nepodarilo spustiť. Môžete ho vypnúť alebo odinštalovať v Nastavenia › Moduly.',
  'addons.panels.title': 'Moduly',
  'addons.panels.empty':
    'Žiadny modul zatiaľ nezobrazuje panel. Moduly sa inštalujú a povoľujú v Nastavenia › Moduly.',
  'addons.panels.by': 'Modul {name}',
  'app.addons.loading': 'Načítava sa: {name}…',
  'app.addons.appUnreachable':
    '{name} momentálne neodpovedá: tu je prehľad z tejto pracovnej stanice. Nový pokus o niekoľko sekúnd.',
  'app.addons.portTaken':
    '{name} nemožno zobraziť: iný program obsadil jeho port na tomto počítači. Nič sa mu neukazuje ani neposiela; tu je prehľad tohto pracoviska.',
  'app.addons.back': 'Späť na {name}',
  'app.addons.entries': 'Položky modulov',
};
