export const addons = {
  'addons.permission.mail.subscribe.label': 'Gauti pranešimus apie naujus laiškus',
  'addons.permission.mail.read.label': 'Skaityti jūsų laiškus',
  'addons.permission.mail.send.label': 'Siųsti laiškus',
  'addons.permission.mail.write.label': 'Keisti jūsų laiškus',
  'addons.permission.ui.panel.label': 'Rodyti skydelį programoje',
  'addons.permission.storage.private.label': 'Saugoti privačius duomenis',
  'addons.permission.net.fetch.label': 'Jungtis prie deklaruotų domenų',
  'addons.permission.account.provision.label':
    'Perduoti jūsų dėžutės prisijungimo duomenis vietiniam agentui',
  'addons.permission.account.provision.read.label':
    'Skaityti jūsų dėžutės prisijungimo duomenis, įskaitant slaptažodį',
  'addons.permission.ai.assist.label': 'Perduoti užklausą į „Hestramo“',
  'addons.permission.copilot.provide.label': 'Teikti rūšiavimo ir rašymo pasiūlymus',
  'addons.permission.assistant.tools.label': 'Teikti įrankius asistentui',
  'addons.panel.awaitingPermissions':
    '{name} vis dar laukia jūsų sutikimo: {permissions}. Jį galite suteikti skiltyje Nustatymai › Papildiniai.',
  'addons.panel.installFailed':
    'Nepavyko paleisti {name}. Galite jį išjungti arba pašalinti skiltyje Nustatymai › Papildiniai.',
  'addons.panels.title': 'Papildiniai',
  'addons.panels.empty':
    'Kol kas joks papildinys nerodo skydelio. Papildiniai diegiami ir leidžiami skiltyje Nustatymai › Papildiniai.',
  'addons.panels.by': 'Papildinys {name}',
  'app.addons.loading': 'Įkeliama: {name}…',
  'app.addons.appUnreachable':
    '{name} šiuo metu neatsako: štai šios darbo vietos suvestinė. Kitas bandymas po kelių sekundžių.',
  'app.addons.portTaken':
    '{name} negali būti parodytas: kita programa užima jo prievadą šiame kompiuteryje. Jai nieko nerodoma ir nesiunčiama; štai šios darbo vietos santrauka.',
  'app.addons.back': 'Grįžti į {name}',
  'app.addons.entries': 'Papildinių įrašai',
};
