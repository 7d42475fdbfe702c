/** Maltese. */

import type { Pack } from './pack.ts';

export const mt: Pack = {
  boot: {
    agentUnreachable: 'L-aġent ma jintlaħaqx: {message}',
    loadFailed: 'Din il-veduta ma setgħetx titgħabba: {message}',
  },
  auth: {
    title: 'Meħtieġa konnessjoni',
    body: 'PRAVELON jiġbor fil-qosor il-korrispondenza tiegħek: qabbad bl-identità Zortak tiegħek biex tkompli.',
    button: 'Qabbad b’Zortak',
    noAccount: 'Għad m’għandekx kont?',
    registerLink: 'Oħloq kont Zortak',
    framed:
      'Il-konnessjoni ssir f’tab PRAVELON miftuħa għaliha, mhux fil-posta: iftaħ http://127.0.0.1:7845 fil-browser tiegħek, qabbad, imbagħad erġa’ lura hawn.',
  },
  accountAdd: {
    failedTitle: 'Il-kaxxa postali ma setgħetx tiżdied',
    title: 'Żid il-kaxxa postali tiegħek',
    repairTitle: 'Ikkoreġi l-kredenzjali ta’ {address}',
    body: 'PRAVELON jiġbor il-kaxxa postali fuq dan il-kompjuter u ma jibgħat xejn: la tweġibiet u lanqas messaġġi. Il-kredenzjali jibqgħu fuq dan it-tagħmir.',
    operatorLabel: 'Tip ta’ kaxxa postali',
    operatorStandard: 'Kaxxa postali standard',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Indirizz',
    passwordLabel: 'Password tal-applikazzjoni',
    passwordHint:
      'Maħluqa fl-issettjar tas-sigurtà tal-posta tiegħek; mhux neċessarjament il-password tas-soltu.',
    tokenLabel: 'Token ta’ Pro Santé Connect',
    tokenHint: 'Jinkiseb billi tqabbad bil-karta CPS jew bl-e-CPS.',
    advanced: 'Issettjar avvanzat',
    hostLabel: 'Server IMAP',
    hostPlaceholder: 'misjub awtomatikament',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Kriptaġġ',
    secureAuto: 'Awtomatiku',
    secureYes: 'Iva (TLS)',
    secureNo: 'Le (STARTTLS / test ċar)',
    mailboxLabel: 'Folder',
    submit: 'Ittestja u qabbad',
    cancel: 'Ikkanċella',
  },
  nav: {
    switchAccount: 'Ibdel il-kont (attwali: {address})',
    resizeSidebar: 'Ibdel id-daqs tal-kolonna tal-folders',
    resizeList: 'Ibdel id-daqs tal-lista',
    settings: 'Issettjar',
    settingsUndeclared: 'Issettjar — l-istatus tal-installazzjoni qatt ma ġie ddikjarat',
    publisher: 'Ippubblikat minn CALWEND',
    noAccount: 'l-ebda kont',
    skipToContent: 'Aqbeż għall-kontenut',
    unreadCount: {
      one: '{n} mhux moqri',
      two: '{n} mhux moqrija',
      few: '{n} mhux moqrija',
      many: '{n}-il mhux moqri',
      other: '{n} mhux moqri',
    },
  },
  privacy: {
    localLabel: 'Ipproċessar lokali',
    localNote: 'L-ebda data ma titlaq minn dan it-tagħmir.',
    unencryptedLabel: 'Ħżin mhux kriptat',
    unencryptedNote:
      'Il-messaġġi miġbura jinżammu fuq dan il-kompjuter mingħajr kriptaġġ tal-ħżin.',
  },
  releve: {
    pending: 'L-ewwel ġbir għaddej…',
    lastAt: 'Posta miġbura fil-{time}',
    failed: 'Il-ġbir tal-posta qed jfalli',
    failedNote: 'Ir-reviżjoni turi biss dak li kien diġà nġabar.',
    staleNote: 'L-ebda ġbir għadu ma rnexxa — ir-reviżjoni turi biss dak li diġà jinsab fil-ħżin.',
    since: 'Mill-{date}',
    lastGood: 'L-aħħar ġbir b’suċċess: {date}',
    neverGood: 'L-ebda ġbir għadu ma rnexxa',
    serverAnswer: 'Tweġiba tas-server: {detail}',
    repair: 'Ikkoreġi l-kredenzjali',
    problem: {
      auth: {
        title: 'Il-kredenzjali ġew irrifjutati mis-server',
        action:
          'Il-password tal-applikazzjoni setgħet skadiet jew ġiet revokata: daħħal oħra ġdida.',
      },
      tls: {
        title: 'Konnessjoni sigura impossibbli',
        action:
          'Iċ-ċertifikat jew il-kriptaġġ tas-server mhuwiex aċċettat: iċċekkja s-server u l-port.',
      },
      quota: {
        title: 'Il-fornitur qed jillimita l-konnessjonijiet',
        action: 'Wisq konnessjonijiet jew kwota milħuqa: il-ġbir li jmiss jerġa’ jipprova waħdu.',
      },
      mailbox: {
        title: 'Il-folder ma nstabx fuq is-server',
        action:
          'Il-folder miġbur ma jeżistix jew m’għadux jeżisti: iċċekkja l-isem tiegħu fl-issettjar avvanzat.',
      },
      network: {
        title: 'Is-server tal-posta ma jintlaħaqx',
        action:
          'Iċċekkja l-konnessjoni tal-kompjuter mal-Internet; il-ġbir li jmiss jerġa’ jipprova.',
      },
      unknown: {
        title: 'Il-ġbir falla',
        action: 'Il-kawża ma setgħetx tiġi identifikata; il-ġbir li jmiss jerġa’ jipprova.',
      },
      'never-provisioned': {
        title: 'L-ebda kaxxa postali mgħoddija',
        action: 'Iftaħ Voldrane biex jgħaddi l-kaxxi postali lil PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Qed nistennew il-posta',
        action: 'Voldrane jgħaddi l-kaxxa postali meta jibda; iftħu jekk l-istennija ddum.',
      },
      misconfigured: {
        title: 'Ġbir ikkonfigurat ħażin',
        action: 'L-issettjar tal-kaxxa postali ma jinqarax jew mhux komplut: ikkoreġih.',
      },
      disabled: {
        title: 'Ġbir diżattivat',
        action: 'Il-ġbir awtomatiku huwa mitfi f’din l-installazzjoni.',
      },
      stale: {
        title: 'L-ebda ġbir riċenti',
        action:
          'Il-ġbir ilu ma jirnexxi żmien twil mingħajr ma jindika żball: erġa’ ibda PRAVELON.',
      },
      'agent-unreachable': {
        title: 'L-aġent ma jintlaħaqx',
        action:
          'Il-magna ta’ PRAVELON mhix qed twieġeb; din il-paġna terġa’ tkompli waħedha meta terġa’ lura.',
      },
    },
  },
  search: {
    placeholder: 'Fittex',
    resultsStatus: {
      one: '{n} riżultat.',
      two: '{n} riżultati.',
      few: '{n} riżultati.',
      many: '{n}-il riżultat.',
      other: '{n} riżultat.',
    },
  },
  tabs: {
    review: 'Reviżjoni',
    messages: 'Messaġġi',
    threads: 'Ħjut',
    digests: 'Sommarji',
    report: 'Rapport',
    validation: 'Validazzjoni',
    pendingCount: 'Pendenti: {n}',
  },
  errors: {
    delai:
      'Pravelon qed idum wisq biex iwieġeb: il-kaxxa postali hija kbira u l-kalkolu ma setax jitlesta. Stenna ftit u erġa’ pprova — ma ntilef xejn.',
    'agent-arrete':
      'Il-magna ta’ Pravelon m’għadhiex twieġeb: waqfet jew qed terġa’ tibda. Agħlaq u erġa’ iftaħ Pravelon minn Voldrane; jekk il-problema tibqa’, oħroġ minn Voldrane u erġa’ ibdih.',
    'session-expiree': 'Is-sessjoni tiegħek skadiet. Erġa’ qabbad biex tkompli: xejn ma nbidel.',
    'acces-revoque':
      'L-aċċess tiegħek għal Pravelon tneħħa mill-amministratur tal-klinika. Ikkuntattjah jekk taħseb li dan huwa żball.',
    'acces-refuse':
      'Din l-azzjoni mhix permessa għall-kont jew ir-rwol tiegħek (pereżempju, is-segretarjat m’għandux aċċess għall-kontenut kliniku).',
    version:
      'Pravelon u l-magna tiegħu mhumiex fl-istess verżjoni. Agħlaq u erġa’ iftaħ Pravelon; jekk il-problema tibqa’, aġġorna Voldrane (Issettjar › Aġġornamenti).',
    'compte-inconnu':
      'Din il-kaxxa postali mhix (jew m’għadhiex) magħrufa minn Pravelon: setgħet tneħħiet. F’Voldrane, erġa’ iftaħ Pravelon biex terġa’ tingħaddielu; inkella erġa’ żidha (“Żid il-kaxxa postali tiegħek”).',
    introuvable:
      'Dan l-element m’għadux jeżisti: tħassar, ġie ċċaqlaq jew diġà ġie ttrattat minn mindu ntwera. Erġa’ tella’ l-veduta.',
    'saisie-incomplete':
      'Hemm nieqsa informazzjoni biex issir din l-azzjoni (għażla, indirizz, isem jew firma). Imla u erġa’ ibda.',
    'trop-volumineux':
      'It-talba hija kbira wisq (wisq elementi magħżula jew test twil wisq). Naqqas l-għażla u erġa’ ibda.',
    'garde-fou':
      'Pravelon warrab dan ir-riżultat: valur ma nstabx kelma b’kelma fil-messaġġ oriġinali. Għas-sigurtà, id-daħla tibqa’ fil-verżjoni oriġinali tagħha, mingħajr xejn ivvintat.',
    'assistance-indisponible':
      'L-assistenza tal-IA ma setgħetx twieġeb (servizz mhux disponibbli jew tweġiba li ma tistax tintuża). Id-daħla tibqa’ fil-verżjoni oriġinali tagħha, mingħajr IA; erġa’ pprova aktar tard.',
    'base-occupee':
      'Id-database ta’ Pravelon hija okkupata (ġbir tal-posta għaddej). Erġa’ pprova fi ftit sekondi.',
    disque:
      'Pravelon m’għadux jista’ jikteb fuq id-diska (diska mimlija jew drittijiet insuffiċjenti). Agħmel spazju, imbagħad erġa’ pprova.',
    'reference-manquante':
      'Element marbut m’għadux jeżisti (kaxxa postali jew prattikant imħassar sadanittant). Erġa’ tella’ Pravelon u erġa’ ibda.',
    'deja-en-cours': 'Din l-operazzjoni diġà għaddejja. Stenna li tintemm qabel ma terġa’ tniedha.',
    'deja-decide':
      'Din id-daħla diġà ġiet ittrattata. L-ewwel erġa’ iftaħha jekk trid tibdel id-deċiżjoni.',
    'identite-non-verifiee':
      'L-identità tal-pazjent mhix ivverifikata mit-teleservizz INSi: xejn ma ntbagħat. Ivverifika l-identità, imbagħad erġa’ ibda.',
    'source-modifiee':
      'Il-messaġġ oriġinali nbidel minn mindu ntwera: ir-rapport m’għadux jaqbel. Erġa’ tella’ l-veduta u iċċekkja qabel ma tikkonferma.',
    'document-invalide':
      'Id-dokument li jrid jintbagħat mhux komplut (hemm nieqsa informazzjoni obbligatorja). Xejn ma ntbagħat; imla l-fajl u erġa’ ibda.',
    'politique-sortie':
      'Il-politika tas-sigurtà tal-installazzjoni tipprojbixxi li din id-data tintbagħat lil dan is-servizz. Xejn ma ħareġ mill-kompjuter.',
    'segur-non-configure':
      'It-trażmissjoni tar-rapporti għadha mhix ikkonfigurata f’din l-installazzjoni (emittent mhux iddikjarat). Ikkuntattja lis-sapport tiegħek.',
    'voie-indisponible':
      'Il-mezz ta’ trażmissjoni magħżul mhuwiex disponibbli. Xejn ma ntbagħat; erġa’ pprova aktar tard jew ikkuntattja lis-sapport tiegħek.',
    'adresse-illisible':
      'Pravelon ma jsibx is-server ta’ dan l-indirizz. Iċċekkja l-indirizz, jew indika manwalment is-server tal-posta.',
    'mailiz-psc':
      'Kaxxa postali Mailiz tinfetaħ permezz ta’ Pro Santé Connect (karta CPS jew e-CPS), mhux bil-password. Erġa’ qabbad permezz ta’ Pro Santé Connect.',
    'mot-de-passe-requis':
      'Huma meħtieġa kemm l-indirizz kif ukoll il-password tal-applikazzjoni tal-kaxxa postali.',
    'non-supporte': 'Din l-azzjoni mhix disponibbli f’din l-installazzjoni.',
    'connexion-boite': 'Il-konnessjoni mal-kaxxa postali falliet. Id-dettall jidher hawn taħt.',
    inconnu:
      'Seħħ żball mhux mistenni. Erġa’ pprova; jekk jerġa’ jseħħ, id-dettall tiegħu jitniżżel fir-reġistru dijanjostiku mibgħut lis-sapport.',
  },
  common: {
    close: 'Agħlaq',
    none: 'xejn',
    networkError: 'L-aġent ma jintlaħaqx. Iċċekkja l-konnessjoni u erġa’ pprova.',
    working: 'Xogħol għaddej…',
    busyTask: 'Operazzjoni għaddejja',
    noticeClose: 'Agħlaq in-notifika',
    requestError: 'It-talba falliet.',
    timeout: 'L-ebda tweġiba fil-ħin.',
    unknownAccount: 'Kont mhux magħruf.',
    notFound: 'L-element ma nstabx: seta’ tħassar jew ġie ċċaqlaq.',
    unknownUser: 'utent mhux identifikat',
  },
  empty: {
    noAccount: 'L-ebda kont. L-ewwel nieda ġbir.',
    noResults: 'L-ebda riżultat.',
    selectEntry: 'Agħżel daħla fuq ix-xellug biex taqraha.',
    nothingToReview: 'Xejn x’jiġi rivedut.',
    noThreads: 'L-ebda ħajt.',
    nothingToValidate: 'Xejn x’jiġi vvalidat.',
    noMessages: 'L-ebda messaġġ f’dan il-folder.',
    loading: 'Qed jitgħabba…',
    noDigests: 'Għalissa l-ebda sommarju.',
  },
  review: {
    accountsLegend: 'Kaxxi postali tar-reviżjoni',
    excludedByGuard: {
      one: '{n} daħla mwarrba mill-kontroll tal-ankraġġ: valur ma nstabx fil-messaġġ.',
      two: '{n} daħliet imwarrba mill-kontroll tal-ankraġġ: valur ma nstabx fil-messaġġ.',
      few: '{n} daħliet imwarrba mill-kontroll tal-ankraġġ: valur ma nstabx fil-messaġġ.',
      many: '{n}-il daħla mwarrba mill-kontroll tal-ankraġġ: valur ma nstabx fil-messaġġ.',
      other: '{n} daħla mwarrba mill-kontroll tal-ankraġġ: valur ma nstabx fil-messaġġ.',
    },
    upToDateTitle: 'Kollox ġie kkunsidrat.',
    upToDateNote: 'Il-messaġġi ġodda jidhru hawn fil-ġbir li jmiss.',
    since: 'Mill-aħħar żjara tiegħek, fil-{date}.',
    countWithNew: {
      one: '{n} messaġġ{extra}',
      two: '{n} messaġġi{extra}',
      few: '{n} messaġġi{extra}',
      many: '{n}-il messaġġ{extra}',
      other: '{n} messaġġ{extra}',
    },
    patients: 'Pazjenti: {names}',
    newSuffix: {
      one: ' · {n} ġdid',
      two: ' · {n} ġodda',
      few: ' · {n} ġodda',
      many: ' · {n}-il ġdid',
      other: ' · {n} ġdid',
    },
  },
  decisions: {
    acknowledged: {
      label: 'Ikkunsidrat',
      hint: 'Qrajt; id-daħla terġa’ tidher jekk jasal messaġġ ġdid.',
    },
    kept: { label: 'Żomm', hint: 'Id-daħla tibqa’ fir-reviżjoni.' },
    archived: { label: 'Arkivja', hint: 'Oħroġ id-daħla mir-reviżjoni u arkivjaha.' },
    deleted: {
      label: 'Ħassar',
      hint: 'Neħħi d-daħla mir-reviżjoni għal kollox.',
      confirm: 'Ikkonferma: neħħi għal kollox',
    },
    validatedOn: 'Ivvalidat fil-{date}',
    reopenedTail: {
      one: ' — miftuħ mill-ġdid minn {n} messaġġ',
      two: ' — miftuħ mill-ġdid minn {n} messaġġi',
      few: ' — miftuħ mill-ġdid minn {n} messaġġi',
      many: ' — miftuħ mill-ġdid minn {n}-il messaġġ',
      other: ' — miftuħ mill-ġdid minn {n} messaġġ',
    },
    unchangedTail: ' — xejn ġdid minn dakinhar',
  },
  attentionReasons: {
    'to-verify': {
      one: '{n} punt x’jiġi vverifikat',
      two: '{n} punti x’jiġu vverifikati',
      few: '{n} punti x’jiġu vverifikati',
      many: '{n}-il punt x’jiġi vverifikat',
      other: '{n} punt x’jiġi vverifikat',
    },
    decisive: {
      one: '{n} element deċiżiv',
      two: '{n} elementi deċiżivi',
      few: '{n} elementi deċiżivi',
      many: '{n}-il element deċiżiv',
      other: '{n} element deċiżiv',
    },
    actionable: 'x’jiġi ttrattat',
    unresolved: 'fajl mhux identifikat',
    fresh: {
      one: '{n} ġdid',
      two: '{n} ġodda',
      few: '{n} ġodda',
      many: '{n}-il ġdid',
      other: '{n} ġdid',
    },
    omitted: {
      one: '{n} punt mingħalaq',
      two: '{n} punti mingħalqa',
      few: '{n} punti mingħalqa',
      many: '{n}-il punt mingħalaq',
      other: '{n} punt mingħalaq',
    },
    volume: {
      one: '{n} messaġġ',
      two: '{n} messaġġi',
      few: '{n} messaġġi',
      many: '{n}-il messaġġ',
      other: '{n} messaġġ',
    },
  },
  digest: {
    noneForSender: 'Għalissa l-ebda sommarju ma jsemmi lil {address}.',
    synthesisTitle: 'Sinteżi',
    extractive: 'estrazzjoni litterali',
    assisted: 'kondensazzjoni assistita',
    extractiveNote: 'Kull punt huwa meħud kelma b’kelma mill-messaġġ ikkwotat.',
    noFacts: 'L-ebda element fattwali ma ġie identifikat.',
    omitted: {
      one: '{n} punt mhux muri',
      two: '{n} punti mhux murija',
      few: '{n} punti mhux murija',
      many: '{n}-il punt mhux muri',
      other: '{n} punt mhux muri',
    },
    toVerifyHead: 'X’jiġi vverifikat — messaġġ sors',
    toVerifyMore: 'Uri l-punti l-oħra x’jiġu vverifikati ({n})',
    sourcesHead: 'Sorsi',
    citation: 'Iftaħ is-sors {n}',
    patientUnknown: 'Pazjent mhux imsemmi fid-dokument',
    translate: 'Ittraduċi għal {language}',
    translating:
      'Qed tiġi tradotta fuq dan il-kompjuter… (l-ewwel darba, il-mudell tal-lingwa jitniżżel)',
    machineTranslation:
      'Traduzzjoni awtomatika, magħmula fuq dan il-kompjuter — it-test oriġinali huwa dak li jgħodd:',
    translateFailed:
      'It-traduzzjoni ma setgħetx issir fuq dan il-kompjuter. Erġa’ pprova; it-test oriġinali jibqa’ jintwera.',
    machineTranslationHestramo:
      'Traduzzjoni awtomatika minn Hestramo — it-test oriġinali huwa dak li jgħodd:',
  },
  message: {
    openInHostMissing: 'Dan il-messaġġ mhuwiex fil-paġna murija tal-posta: seta’ ġie ċċaqlaq.',
    unread: 'mhux moqri',
    withAttachments: 'anness',
    noSubject: '(mingħajr suġġett)',
    open: 'Iftaħ',
    follow: 'Immarka għas-segwitu',
    unfollow: 'Neħħi s-segwitu',
    markUnread: 'Immarka bħala mhux moqri',
    openInHost: 'Iftaħ fil-posta',
    moveTo: 'Ċaqlaq għal…',
    delete: 'Ħassar',
    hostNotFound: 'Il-posta ma sabitx dan il-messaġġ.',
    hostFailed: 'Il-posta ma setgħetx twettaq din l-azzjoni.',
    backToDigest: 'Lura għas-sommarju',
    actions: 'Azzjonijiet fuq il-messaġġ',
    attachmentsHead: 'Annessi',
    unreadableAttachment: 'ma jinqarax mingħajr OCR, qatt ma jiġi mqassar',
  },
  reviewReasons: {
    'insi-unavailable': 'It-teleservizz INSi mhuwiex disponibbli',
    'insi-not-found': 'L-INSi ma sab l-ebda identità',
    'insi-ambiguous': 'Diversi identitajiet possibbli skont l-INSi',
    'insi-not-confirmed': 'Identità mhux ikkonfermata mill-INSi',
    'matricule-conflict': 'Numru ta’ identifikazzjoni differenti minn dak tal-INSi',
    'traits-mismatch': 'Karatteristiċi tal-identità li ma jaqblux',
    'traits-insufficient': 'Karatteristiċi tal-identità insuffiċjenti',
    'entity-unclear': 'Fajl tal-pazjent inċert',
    'ocr-evidence': 'Kontenut moqri bl-OCR',
    'multiple-hprim-attachments': 'Diversi fajls HPRIM fil-messaġġ',
    'ins-recu': 'INS moqri f’dokument riċevut',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'In-numru ta’ identifikazzjoni msemmi fir-rapport mhuwiex dak tal-identità mogħtija mill-INSi.',
    traitsMismatch: 'Nuqqas ta’ qbil fi: {fields}.',
    usedNameOnly: 'Ir-rapport jagħti biss l-isem tal-użu, imqabbel mal-isem tat-twelid.',
    birthDateImpossible: 'Id-data tat-twelid fir-rapport ma teżistix fil-kalendarju.',
    traitsInsufficient: 'Karatteristiċi mqabbla: {fields} — mhumiex biżżejjed għal qbil qawwi.',
    entityAmbiguous: 'Diversi fajls possibbli: {candidates}.',
    entityNone: 'L-ebda fajl tal-pazjent ma ġie rikonoxxut fil-messaġġ.',
    ocrEvidence: 'Parti mill-kontenut ġejja minn qari bl-OCR: erġa’ aqraha fuq is-sors.',
    multipleHprimAttachments:
      'Il-messaġġ fih diversi fajls HPRIM: posta mil-laboratorju tista’ tiġbor flimkien diversi pazjenti.',
    insRecu:
      'L-INS ġej minn dokument mehmuż ma’ email li l-mittent tagħha mhuwiex awtentikat: il-konferma tiegħek biss tipproduċi dokument.',
  },
  traitLabels: {
    nom: 'kunjom',
    prénom: 'isem',
    'date de naissance': 'data tat-twelid',
    sexe: 'sess',
  },
  settings: {
    title: 'Issettjar',
    close: 'Agħlaq',
    declarationsHead: 'Dikjarazzjonijiet',
    declarationsNote: 'Huma vinkolanti.',
    declaredOn: 'Iddikjarat fil-{date}.',
    neverDeclared: 'Qatt ma ġie ddikjarat — japplika l-valur awtomatiku.',
    clientStatus: 'Status tal-installazzjoni',
    status: { standard: 'Standard', sensitive: 'Sensittiva', isolated: 'Iżolata' },
    domainSante: 'Vokabularju mediku',
    summaryConsent: 'Sommarju miktub mill-magna',
    preferencesHead: 'Preferenzi',
    groupByLabel: 'Raggruppament',
    groupBy: { entity: 'Skont il-fajl', sender: 'Skont il-mittent', thread: 'Skont il-ħajt' },
    maxPoints: 'Punti għal kull sommarju',
    language: 'Lingwa tal-wiri',
    themeLabel: 'Dehra',
    theme: { auto: 'Sistema', light: 'Ċara', dark: 'Skura' },
    erasureHead: 'Dritt għat-tħassir',
    erasureNote:
      'Ikteb l-indirizz tal-kaxxa postali biex tħassar dak kollu li PRAVELON iżomm dwarha fuq dan il-kompjuter.',
    eraseLabel: 'Indirizz li jrid jitħassar: {address}',
    erase: 'Ħassar din il-kaxxa postali',
    erased: {
      one: '{n} element imħassar.',
      two: '{n} elementi mħassra.',
      few: '{n} elementi mħassra.',
      many: '{n}-il element imħassar.',
      other: '{n} element imħassar.',
    },
  },
};
