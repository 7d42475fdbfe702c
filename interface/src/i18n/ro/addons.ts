export const addons = {
  'addons.permission.mail.subscribe.label': 'Să fie notificat despre mesajele noi',
  'addons.permission.mail.read.label': 'Să vă citească mesajele',
  'addons.permission.mail.send.label': 'Să trimită mesaje',
  'addons.permission.mail.write.label': 'Să vă modifice mesajele',
  'addons.permission.ui.panel.label': 'Să afișeze un panou în aplicație',
  'addons.permission.storage.private.label': 'Să stocheze date private',
  'addons.permission.net.fetch.label': 'Să contacteze domeniile declarate',
  'addons.permission.account.provision.label':
    'Să încredințeze datele de acces ale căsuței unui agent local',
  'addons.permission.account.provision.read.label':
    'Să citească datele de acces ale căsuței, inclusiv parola',
  'addons.permission.ai.assist.label': 'Să transmită o solicitare către Hestramo',
  'addons.permission.copilot.provide.label': 'Să ofere sugestii de sortare și redactare',
  'addons.permission.assistant.tools.label': 'Să ofere instrumente asistentului',
  'addons.panel.awaitingPermissions':
    '{name} așteaptă încă acordul dumneavoastră pentru: {permissions}. Îl puteți da în Setări › Module.',
  'addons.panel.installFailed':
    '{name} nu a putut porni. Îl puteți dezactiva sau dezinstala în Setări › Module.',
  'addons.panels.title': 'Module',
  'addons.panels.empty':
    'Deocamdată niciun modul nu afișează un panou. Modulele se instalează și se autorizează în Setări › Module.',
  'addons.panels.by': 'Modulul {name}',
  'app.addons.loading': 'Se încarcă {name}…',
  'app.addons.appUnreachable':
    '{name} nu răspunde deocamdată: iată rezumatul acestei stații. O nouă încercare peste câteva secunde.',
  'app.addons.portTaken':
    '{name} nu poate fi afișat: alt program ocupă portul său pe acest calculator. Nu i se arată și nu i se trimite nimic; iată rezumatul acestei stații.',
  'app.addons.back': 'Înapoi la {name}',
  'app.addons.entries': 'Intrările modulelor',
};
