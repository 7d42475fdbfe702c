export const addons = {
  'addons.permission.mail.subscribe.label': 'Saņemt paziņojumus par jaunām vēstulēm',
  'addons.permission.mail.read.label': 'Lasīt jūsu vēstules',
  'addons.permission.mail.send.label': 'Sūtīt vēstules',
  'addons.permission.mail.write.label': 'Mainīt jūsu vēstules',
  'addons.permission.ui.panel.label': 'Rādīt paneli lietotnē',
  'addons.permission.storage.private.label': 'Glabāt privātus datus',
  'addons.permission.net.fetch.label': 'Sazināties ar deklarētajiem domēniem',
  'addons.permission.account.provision.label':
    'Nodot jūsu pastkastes akreditācijas datus lokālam aģentam',
  'addons.permission.account.provision.read.label':
    'Lasīt jūsu pastkastes akreditācijas datus, ieskaitot paroli',
  'addons.permission.ai.assist.label': 'Pārsūtīt pieprasījumu uz Hestramo',
  'addons.permission.copilot.provide.label': 'Sniegt kārtošanas un rakstīšanas ieteikumus',
  'addons.permission.assistant.tools.label': 'Nodrošināt rīkus asistentam',
  'addons.panel.awaitingPermissions':
    '{name} joprojām gaida jūsu piekrišanu: {permissions}. To varat sniegt sadaļā Iestatījumi › Papildinājumi.',
  'addons.panel.installFailed':
    '{name} neizdevās startēt. To var izslēgt vai atinstalēt sadaļā Iestatījumi › Papildinājumi.',
  'addons.panels.title': 'Papildinājumi',
  'addons.panels.empty':
    'Pagaidām neviens papildinājums nerāda paneli. Papildinājumus instalē un atļauj sadaļā Iestatījumi › Papildinājumi.',
  'addons.panels.by': 'Papildinājums {name}',
  'app.addons.loading': 'Ielādē {name}…',
  'app.addons.appUnreachable':
    '{name} pašlaik neatbild: lūk, šīs darbstacijas kopsavilkums. Nākamais mēģinājums pēc dažām sekundēm.',
  'app.addons.portTaken':
    '{name} nevar parādīt: cita programma aizņem tā portu šajā datorā. Tai nekas netiek rādīts vai sūtīts; šeit ir šīs darbstacijas kopsavilkums.',
  'app.addons.back': 'Atpakaļ uz {name}',
  'app.addons.entries': 'Papildinājumu ieraksti',
};
