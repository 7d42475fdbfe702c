export const accounts = {
  'agent.error.internal': 'Is-servizz lokali tal-posta ltaqa’ ma’ żball.',
  'agent.error.stopped': 'Is-servizz lokali tal-posta waqaf.',
  'agent.error.unavailable': 'Is-servizz lokali tal-posta ma bediex.',
  'agent.error.writeFailed': 'Is-servizz lokali tal-posta m’għadux jirċievi talbiet.',
  'agent.error.timeout': 'Is-servizz lokali tal-posta ma weġibx fil-ħin.',
  'agent.error.unknownMethod': 'Is-servizz lokali tal-posta ma joffrix din il-funzjoni.',
  'agent.error.requestTooLong': 'It-talba hija kbira wisq: l-annessi huma tqal wisq.',
  'agent.error.notProvisionable':
    'Dan il-kont ma jistax jingħadda lil PRAVELON: is-settings tiegħu mhumiex kompluti.',
  'agent.error.folderNotFound':
    'Dan il-folder m’għadux jeżisti fuq is-server: tħassar jew ingħata isem ieħor hemmhekk.',
  'agent.error.localFolderNotFound':
    'Dan il-folder m’għadux fil-kopja miżmuma fuq dan il-kompjuter. Erġa’ pprova wara s-sinkronizzazzjoni li jmiss.',
  'agent.error.sourceUnavailableOffline':
    'Is-sors ta’ dan il-messaġġ mhuwiex miżmum fuq dan il-kompjuter u ma jistax jinġieb offline.',
  'agent.error.bodyUnavailableOffline':
    'Il-kontenut ta’ dan il-messaġġ mhuwiex miżmum fuq dan il-kompjuter u ma jistax jinġieb offline: l-attachment ma jistax jinfetaħ.',
  'agent.error.attachmentNotFound': 'Dan l-attachment ma jinstabx fil-messaġġ.',
  'agent.error.connectionLost':
    'Il-konnessjoni mas-server tal-posta ntilfet waqt l-operazzjoni u ma setgħetx terġa’ tiġi stabbilita. Erġa’ pprova fi ftit mumenti.',
  'agent.error.serverSlow':
    'Is-server tal-posta qed iwieġeb bil-mod wisq: l-operazzjoni twaqqfet. Erġa’ pprova aktar tard.',
  'agent.error.serverAnswerTooLarge':
    'Is-server tal-posta bagħat tweġiba kbira wisq biex tinqara: l-operazzjoni twaqqfet.',
  'agent.error.accountOffline':
    'Is-server tal-posta ma jistax jintlaħaq: hija disponibbli biss il-posta li diġà tinżamm fuq dan il-kompjuter.',
  'agent.error.oauthProviderUnreachable':
    'Il-fornitur tad-dħul ma jistax jintlaħaq. Iċċekkja l-konnessjoni tan-netwerk u erġa’ pprova.',
  'agent.error.oauthProviderUnavailable':
    'Il-fornitur tad-dħul mhuwiex disponibbli bħalissa. Erġa’ pprova aktar tard.',
  'agent.error.oauthRecordInvalid':
    'Id-dħul salvat għal din il-kaxxa postali ma jistax jintuża aktar: erġa’ qabbad il-kaxxa postali.',
  'agent.error.diskFull':
    'Id-diska mimlija: agħmel spazju fid-diska (battal il-landa taż-żibel, ħassar fajls kbar), imbagħad erġa’ pprova.',
  'agent.error.keyringLocked':
    "Ma nżammx: iċ-ċurkett taċ-ċwievet huwa msakkar. Iftaħ iċ-ċurkett taċ-ċwievet tas-sistema u agħżel “Erġa' pprova” fil-banner; sa dakinhar xejn ma jiġi salvat.",
  'agent.error.storesShut':
    "Ma nżammx: id-dejta salvata tiegħek tibqa' magħluqa għax il-maħżen tal-passwords għandu ħsara (ara l-banner).",
  'agent.error.localPortTaken':
    "Programm ieħor qed iżomm il-port lokali li juża s-servizz ta' din l-estensjoni: ma ntbagħat xejn lilu.",
  'accounts.localAgent.unavailable':
    'Is-servizz lokali tal-posta ma bediex: il-kaxxi postali reali tiegħek mhumiex aċċessibbli u xejn ma jintbagħat. Erġa’ ibda VOLDRANE; jekk il-messaġġ jerġa’ jidher, l-installazzjoni trid tiġi vverifikata.',
  'accounts.refused.notice':
    'Il-password ġiet rifjutata mis-server: {accounts}. Daħħal il-ġdida biex terġa’ tirċievi u tibgħat il-posta.',
  'accounts.refused.action': 'Daħħal il-password il-ġdida',
  'accounts.offline.nextTry': 'L-attentat awtomatiku li jmiss fil-{time}.',
  'accounts.offline.notice':
    'Offline: {accounts}. Il-posta diġà sinkronizzata tibqa’ tista’ tinqara; il-bgħit u l-azzjonijiet tiegħek jitwettqu hekk kif il-konnessjoni terġa’ tiġi stabbilita awtomatikament.',
  'accounts.mailto.noMailbox':
    'Link mailto: qed jistenna: żid kaxxa tal-posta l-ewwel, imbagħad il-messaġġ jinfetaħ.',
  'accounts.mailto.editorBusy':
    'Link mailto: qed jistenna: il-messaġġ tiegħu jinfetaħ malli dak li qed tikteb jintbagħat jew jingħalaq.',
  'accounts.keyStore.file':
    'L-ebda keyring tas-sistema (servizz Secret Service) ma jwieġeb fuq dan il-kompjuter: iċ-ċavetta li tikkripta d-data tiegħek tinżamm f’fajl li tista’ taqrah int biss. Installa gnome-keyring (jew servizz Secret Service ieħor, bħal KeePassXC) u erġa’ ibda VOLDRANE: iċ-ċavetta tinħażen hemm u l-fajl jitħassar.',
  'accounts.keyStore.memory':
    'L-ebda keyring tas-sistema (servizz Secret Service) ma jwieġeb u ċ-ċavetta tad-data ssejvjata ma tinstabx: xejn minn dak li tagħmel issa ma jinżamm meta tagħlaq. Installa jew ibda gnome-keyring (jew servizz Secret Service ieħor), imbagħad erġa’ ibda VOLDRANE.',
  'accounts.keyStore.fileLocked':
    "Iċ-ċurkett taċ-ċwievet tas-sistema huwa msakkar: iċ-ċavetta li tikkripta d-dejta tiegħek tibqa' f'fajl li tista' taqrah int biss. Iftaħ iċ-ċurkett taċ-ċwievet u erġa' pprova: iċ-ċavetta tiġi mċaqalqa fih u l-fajl jitħassar.",
  'accounts.keyStore.fileNoKeyring':
    "Għadu ma nħoloq ebda ċurkett taċ-ċwievet fuq dan il-kompjuter, jew it-tieqa li toħolqu ġiet ikkanċellata: iċ-ċavetta li tikkripta d-dejta tiegħek tinżamm f'fajl li tista' taqrah int biss. Oħloq iċ-ċurkett taċ-ċwievet (jew iftħu) meta s-sistema titlob, imbagħad erġa' pprova: iċ-ċavetta tiġi mċaqalqa fih u l-fajl jitħassar.",
  'accounts.keyStore.fileRefused':
    "Iċ-ċurkett taċ-ċwievet tas-sistema wieġeb iżda rrifjuta li jżomm iċ-ċavetta li tikkripta d-dejta tiegħek: tibqa' f'fajl li tista' taqrah int biss. Iċċekkja li ċ-ċurkett taċ-ċwievet jaċċetta elementi ġodda (jista' jkun għall-qari biss jew mimli), imbagħad erġa' pprova: iċ-ċavetta tiġi mċaqalqa fih u l-fajl jitħassar.",
  'accounts.keyStore.locked':
    "Iċ-ċavetta tas-sistema hija msakkra jew ma tagħtix iċ-ċavetta tad-dejta salvata tiegħek: tibqa' sħiħa iżda magħluqa, u xejn minn dak li tagħmel issa ma jinżamm. Iftaħ iċ-ċavetta u erġa' pprova.",
  'accounts.keyStore.noKeyring':
    "Ebda ċurkett taċ-ċwievet mhu miftuħ fuq dan il-kompjuter, jew it-tieqa li toħolqu ġiet ikkanċellata: iċ-ċavetta tad-dejta salvata tiegħek ma tinstabx. Tibqa' sħiħa iżda magħluqa, u xejn minn dak li tagħmel issa ma jinżamm. Oħloq jew iftaħ iċ-ċurkett taċ-ċwievet li fih din iċ-ċavetta, imbagħad erġa' pprova.",
  'accounts.keyStore.retry': "Erġa' pprova",
  'accounts.storesSetAside':
    'Xi dejta salvata ma setgħetx tinqara: VOLDRANE beda mingħajrha, vojt. Kopji bil-ħsara miżmuma: {stores}.',
  'accounts.cacheSetAside':
    "Il-kopja offline tal-posta ta' {account} ma setgħetx tinqara: twarrbet u l-posta qed terġa' tinqara mis-server. Kopja bil-ħsara miżmuma: {aside}.",
  'accounts.storesShut':
    'Il-maħżen tal-passwords huwa bil-ħsara: {file}. Jitħalla kif inhu u VOLDRANE beda mingħajr id-dejta salvata tiegħek: xejn minn dak li tagħmel issa ma jinżamm. Żomm dan il-fajl u kkuntattja lis-support tiegħek.',
  'accounts.connectError': 'Ma tistax issir konnessjoni ma’ {account}: {reason}',
  'accounts.setup.title': 'Żid l-ewwel kaxxa postali tiegħek',
  'accounts.setup.message':
    'L-ebda kaxxa postali għadha mhi kkonfigurata fuq dan il-kompjuter. Żid kaxxa postali MSSanté jew kont tal-email ieħor mill-issettjar.',
  'accounts.setup.open': 'Żid kaxxa postali',
  'accounts.demo.name': 'Kont ta’ dimostrazzjoni',
  'accounts.demo.notice':
    'Modalità ta’ dimostrazzjoni: is-servizz lokali ma ntlaħaqx. Il-messaġġi murija huma eżempji miżmuma fil-memorja; xejn ma jiġi ssejvjat jew mibgħut.',
};

export const pending = {
  'accounts.pending.title': 'Azzjonijiet pendenti fuq is-server ({count})',
  'accounts.pending.send': 'Bgħit ta’ “{subject}”',
  'accounts.pending.move': 'Ċaqliq ta’ “{subject}”',
  'accounts.pending.delete': 'Tħassir ta’ “{subject}”',
  'accounts.pending.flags': 'Immarkar ta’ “{subject}”',
  'accounts.pending.receipt': 'Konferma tal-qari għal “{subject}”',
  'accounts.pending.noSubject': '(mingħajr suġġett)',
  'accounts.pending.recipientsRefused': 'Riċevituri rrifjutati mis-server: {addresses}',
  'accounts.pending.serverUnreachable':
    'Is-server tal-bgħit ma jistax jintlaħaq: il-messaġġ jitlaq waħdu hekk kif is-server iwieġeb.',
  'accounts.pending.retry': 'Erġa’ pprova',
  'accounts.pending.discard': 'Abbanduna',
  'accounts.pending.discardWarning':
    'Din l-azzjoni qatt mhi se tiġi applikata fuq is-server: il-messaġġ jew il-bidla jintilfu.',
  'accounts.pending.discardConfirm': 'Ikkonferma l-abbandun',
  'accounts.pending.keep': 'Żomm',
  'accounts.pending.lostSend':
    "Messaġġ li kien qed jistenna biex jintbagħat seta' ntilef: il-cache lokali ta' dan il-kont kien bil-ħsara u ma setax jinqara. Iċċekkja l-oġġetti mibgħuta u erġa' ibgħat il-messaġġ jekk ikun meħtieġ.",
  'accounts.pending.lostSendRead': 'Fhimt',
};
