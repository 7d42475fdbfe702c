export const addons = {
  'addons.permission.mail.subscribe.label': 'Fógra a fháil faoi theachtaireachtaí nua',
  'addons.permission.mail.read.label': 'Do theachtaireachtaí a léamh',
  'addons.permission.mail.send.label': 'Teachtaireachtaí a sheoladh',
  'addons.permission.mail.write.label': 'Do theachtaireachtaí a athrú',
  'addons.permission.ui.panel.label': 'Painéal a thaispeáint san fheidhmchlár',
  'addons.permission.storage.private.label': 'Sonraí príobháideacha a stóráil',
  'addons.permission.net.fetch.label': 'Teagmháil a dhéanamh leis na fearainn fhógartha',
  'addons.permission.account.provision.label':
    'Dintiúir do bhosca poist a thabhairt do ghníomhaire áitiúil',
  'addons.permission.account.provision.read.label':
    'Dintiúir do bhosca poist a léamh, an pasfhocal san áireamh',
  'addons.permission.ai.assist.label': 'Iarratas a chur ar aghaidh chuig Hestramo',
  'addons.permission.copilot.provide.label': 'Moltaí sórtála agus scríbhneoireachta a thabhairt',
  'addons.permission.assistant.tools.label': 'Uirlisí a sholáthar don chúntóir',
  'addons.panel.awaitingPermissions':
    'Tá {name} fós ag fanacht le do thoiliú do: {permissions}. Is féidir leat é a thabhairt in Socruithe › Modúil.',
  'addons.panel.installFailed':
    'Níorbh fhéidir le {name} tosú. Is féidir leat é a dhíchumasú nó a dhíshuiteáil in Socruithe › Modúil.',
  'addons.panels.title': 'Modúil',
  'addons.panels.empty':
    'Níl aon mhodúl ag taispeáint painéil faoi láthair. Suiteáiltear agus údaraítear modúil in Socruithe › Modúil.',
  'addons.panels.by': 'Modúl {name}',
  'app.addons.loading': '{name} á lódáil…',
  'app.addons.appUnreachable':
    'Níl {name} ag freagairt faoi láthair: seo achoimre an ríomhaire seo. Triail eile i gceann cúpla soicind.',
  'app.addons.portTaken':
    'Ní féidir {name} a thaispeáint: tá a phort ag ríomhchlár eile ar an ríomhaire seo. Ní thaispeántar ná ní sheoltar aon rud chuige; seo achoimre an stáisiúin seo.',
  'app.addons.back': 'Ar ais go {name}',
  'app.addons.entries': 'Iontrálacha na modúl',
};
