export const addons = {
  'addons.permission.mail.subscribe.label': 'Jiġi nnotifikat dwar messaġġi ġodda',
  'addons.permission.mail.read.label': 'Jaqra l-messaġġi tiegħek',
  'addons.permission.mail.send.label': 'Jibgħat messaġġi',
  'addons.permission.mail.write.label': 'Jimmodifika l-messaġġi tiegħek',
  'addons.permission.ui.panel.label': 'Juri pannell fl-applikazzjoni',
  'addons.permission.storage.private.label': 'Jaħżen data privata',
  'addons.permission.net.fetch.label': 'Jikkuntattja d-dominji ddikjarati',
  'addons.permission.account.provision.label':
    'Jafda l-kredenzjali tal-kaxxa postali tiegħek lil aġent lokali',
  'addons.permission.account.provision.read.label':
    'Jaqra l-kredenzjali tal-kaxxa postali tiegħek, inkluża l-password',
  'addons.permission.ai.assist.label': 'Jgħaddi talba lil Hestramo',
  'addons.permission.copilot.provide.label': 'Jagħti suġġerimenti għall-issortjar u l-kitba',
  'addons.permission.assistant.tools.label': 'Jipprovdi għodod lill-assistent',
  'addons.panel.awaitingPermissions':
    '{name} għadu qed jistenna l-kunsens tiegħek għal: {permissions}. Tista’ tagħtih f’Issettjar › Moduli.',
  'addons.panel.installFailed':
    '{name} ma setax jibda. Tista’ tiddiżattivah jew tiddiżinstallah f’Issettjar › Moduli.',
  'addons.panels.title': 'Moduli',
  'addons.panels.empty':
    'Għalissa l-ebda modulu ma juri pannell. Il-moduli jiġu installati u awtorizzati f’Issettjar › Moduli.',
  'addons.panels.by': 'Modulu {name}',
  'app.addons.loading': 'Qed jitgħabba {name}…',
  'app.addons.appUnreachable':
    '{name} mhux qed iwieġeb bħalissa: hawn is-sommarju ta’ dan il-kompjuter. Tentattiv ġdid fi ftit sekondi.',
  'app.addons.portTaken':
    '{name} ma jistax jintwera: programm ieħor qed iżomm il-port tiegħu fuq dan il-kompjuter. Xejn ma jintwera jew jintbagħat lilu; hawn is-sommarju ta’ din l-istazzjon.',
  'app.addons.back': 'Lura għal {name}',
  'app.addons.entries': 'Daħliet tal-moduli',
};
