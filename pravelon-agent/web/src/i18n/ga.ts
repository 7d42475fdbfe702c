/** Irish. */

import type { Pack } from './pack.ts';

export const ga: Pack = {
  boot: {
    agentUnreachable: 'Níl teacht ar an ngníomhaire: {message}',
    loadFailed: 'Níorbh fhéidir an t-amharc seo a lódáil: {message}',
  },
  auth: {
    title: 'Ceangal riachtanach',
    body: 'Déanann PRAVELON achoimre ar do chomhfhreagras: ceangail le do chéannacht Zortak chun leanúint ar aghaidh.',
    button: 'Ceangail le Zortak',
    noAccount: 'Níl cuntas agat fós?',
    registerLink: 'Cruthaigh cuntas Zortak',
    framed:
      'Déantar an ceangal i gcluaisín PRAVELON ar leith, ní sa phost: oscail http://127.0.0.1:7845 i do bhrabhsálaí, ceangail, agus ansin fill anseo.',
  },
  accountAdd: {
    failedTitle: 'Níorbh fhéidir an bosca poist a chur leis',
    title: 'Cuir do bhosca poist leis',
    repairTitle: 'Ceartaigh dintiúir {address}',
    body: 'Faigheann PRAVELON an bosca poist ar an ríomhaire seo agus ní sheolann sé aon rud: freagraí ná teachtaireachtaí. Fanann na dintiúir ar an ngléas seo.',
    operatorLabel: 'Cineál bosca poist',
    operatorStandard: 'Gnáthbhosca poist',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Seoladh',
    passwordLabel: 'Pasfhocal aipe',
    passwordHint:
      'Cruthaítear é i socruithe slándála do phoist; ní gá gurb é do ghnáthphasfhocal é.',
    tokenLabel: 'Comhartha Pro Santé Connect',
    tokenHint: 'Faightear é trí cheangal le cárta CPS nó e-CPS.',
    advanced: 'Ardsocruithe',
    hostLabel: 'Freastalaí IMAP',
    hostPlaceholder: 'braite go huathoibríoch',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Criptiú',
    secureAuto: 'Uathoibríoch',
    secureYes: 'Tá (TLS)',
    secureNo: 'Níl (STARTTLS / gnáth-théacs)',
    mailboxLabel: 'Fillteán',
    submit: 'Tástáil agus ceangail',
    cancel: 'Cealaigh',
  },
  nav: {
    switchAccount: 'Athraigh an cuntas (reatha: {address})',
    resizeSidebar: 'Athraigh méid cholún na bhfillteán',
    resizeList: 'Athraigh méid an liosta',
    settings: 'Socruithe',
    settingsUndeclared: 'Socruithe — níor fógraíodh stádas na suiteála riamh',
    publisher: 'Foilsithe ag CALWEND',
    noAccount: 'gan chuntas',
    skipToContent: 'Léim go dtí an t-ábhar',
    unreadCount: {
      one: '{n} gan léamh',
      two: '{n} gan léamh',
      few: '{n} gan léamh',
      many: '{n} gan léamh',
      other: '{n} gan léamh',
    },
  },
  privacy: {
    localLabel: 'Próiseáil áitiúil',
    localNote: 'Ní fhágann aon sonraí an gléas seo.',
    unencryptedLabel: 'Stór gan chriptiú',
    unencryptedNote:
      'Coinnítear na teachtaireachtaí a fuarthas ar an ríomhaire seo gan criptiú an stóir.',
  },
  releve: {
    pending: 'An chéad fháil ar siúl…',
    lastAt: 'Fuarthas an post ag {time}',
    failed: 'Tá fáil an phoist ag teip',
    failedNote: 'Ní thaispeánann an t-athbhreithniú ach an méid a fuarthas cheana.',
    staleNote:
      'Níor éirigh le haon fháil fós — ní thaispeánann an t-athbhreithniú ach an méid atá sa stór cheana.',
    since: 'Ó {date}',
    lastGood: 'An fháil rathúil dheireanach: {date}',
    neverGood: 'Níor éirigh le haon fháil fós',
    serverAnswer: 'Freagra an fhreastalaí: {detail}',
    repair: 'Ceartaigh na dintiúir',
    problem: {
      auth: {
        title: 'Dhiúltaigh an freastalaí do na dintiúir',
        action:
          'B’fhéidir go bhfuil an pasfhocal aipe imithe in éag nó aisghairthe: cuir ceann nua isteach.',
      },
      tls: {
        title: 'Ní féidir ceangal slán a dhéanamh',
        action:
          'Ní ghlactar le teastas nó le criptiú an fhreastalaí: seiceáil an freastalaí agus an port.',
      },
      quota: {
        title: 'Tá an soláthraí ag teorannú na gceangal',
        action:
          'An iomarca ceangal nó cuóta sroichte: bainfidh an chéad fháil eile triail eile as ann féin.',
      },
      mailbox: {
        title: 'Níor aimsíodh an fillteán ar an bhfreastalaí',
        action:
          'Níl an fillteán a fhaightear ann nó níl sé ann a thuilleadh: seiceáil a ainm sna hardsocruithe.',
      },
      network: {
        title: 'Níl teacht ar fhreastalaí an phoist',
        action:
          'Seiceáil ceangal an ríomhaire leis an Idirlíon; bainfidh an chéad fháil eile triail eile as.',
      },
      unknown: {
        title: 'Theip ar an bhfáil',
        action: 'Níorbh fhéidir an chúis a aithint; bainfidh an chéad fháil eile triail eile as.',
      },
      'never-provisioned': {
        title: 'Níor tarchuireadh aon bhosca poist',
        action: 'Oscail Voldrane ionas go dtarchuirfidh sé na boscaí poist chuig PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Ag fanacht leis an bpost',
        action:
          'Tarchuireann Voldrane an bosca poist nuair a thosaíonn sé; oscail é má mhaireann an fanacht.',
      },
      misconfigured: {
        title: 'Fáil cumraithe go mícheart',
        action: 'Níl socruithe an bhosca poist inléite nó iomlán: ceartaigh iad.',
      },
      disabled: {
        title: 'Fáil díchumasaithe',
        action: 'Tá an fháil uathoibríoch múchta sa tsuiteáil seo.',
      },
      stale: {
        title: 'Gan fáil le déanaí',
        action:
          'Níl ag éirí leis an bhfáil le fada gan aon earráid a thuairisciú: atosaigh PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Níl teacht ar an ngníomhaire',
        action:
          'Níl inneall PRAVELON ag freagairt; leanfaidh an leathanach seo ar aghaidh ann féin nuair a thiocfaidh sé ar ais.',
      },
    },
  },
  search: {
    placeholder: 'Cuardaigh',
    resultsStatus: {
      one: '{n} toradh.',
      two: '{n} thoradh.',
      few: '{n} thoradh.',
      many: '{n} dtoradh.',
      other: '{n} toradh.',
    },
  },
  tabs: {
    review: 'Athbhreithniú',
    messages: 'Teachtaireachtaí',
    threads: 'Snáitheanna',
    digests: 'Achoimrí',
    report: 'Tuairisc',
    validation: 'Bailíochtú',
    pendingCount: 'Ar feitheamh: {n}',
  },
  errors: {
    delai:
      'Tá Pravelon ag glacadh rófhada le freagairt: tá an bosca poist mór agus níorbh fhéidir an ríomh a chríochnú. Fan nóiméad agus bain triail eile as — níor cailleadh aon rud.',
    'agent-arrete':
      'Níl inneall Pravelon ag freagairt a thuilleadh: stop sé nó tá sé ag atosú. Dún agus athoscail Pravelon ó Voldrane; má leanann an fhadhb, scoir de Voldrane agus atosaigh é.',
    'session-expiree':
      'Tá do sheisiún imithe in éag. Ceangail arís chun leanúint ar aghaidh: níor athraíodh aon rud.',
    'acces-revoque':
      'Bhain riarthóir an chleachtais do rochtain ar Pravelon. Déan teagmháil leis má cheapann tú gur botún é seo.',
    'acces-refuse':
      'Níl an gníomh seo ceadaithe do do chuntas ná do do ról (mar shampla, níl rochtain ag an rúnaíocht ar ábhar cliniciúil).',
    version:
      'Níl Pravelon agus a inneall ar an leagan céanna. Dún agus athoscail Pravelon; má leanann an fhadhb, nuashonraigh Voldrane (Socruithe › Nuashonruithe).',
    'compte-inconnu':
      'Níl an bosca poist seo (nó níl sé a thuilleadh) ar eolas ag Pravelon: b’fhéidir gur baineadh é. In Voldrane, athoscail Pravelon ionas go dtarchuirfear arís é; murach sin, cuir leis arís é (“Cuir do bhosca poist leis”).',
    introuvable:
      'Níl an mhír seo ann a thuilleadh: scriosadh, bogadh nó láimhseáladh cheana í ó taispeánadh í. Athlódáil an t-amharc.',
    'saisie-incomplete':
      'Tá faisnéis in easnamh chun an gníomh seo a dhéanamh (roghnúchán, seoladh, ainm nó síniú). Comhlánaigh agus tosaigh arís.',
    'trop-volumineux':
      'Tá an t-iarratas rómhór (an iomarca míreanna roghnaithe nó téacs rófhada). Laghdaigh an roghnúchán agus tosaigh arís.',
    'garde-fou':
      'Chaith Pravelon an toradh seo i leataobh: ní raibh luach le fáil focal ar fhocal sa bhunteachtaireacht. Ar mhaithe le sábháilteacht, fanann an iontráil ina bunleagan, gan aon rud cumtha.',
    'assistance-indisponible':
      'Níorbh fhéidir leis an gcúnamh IS freagra a thabhairt (seirbhís gan fáil nó freagra nach féidir a úsáid). Fanann an iontráil ina bunleagan, gan IS; bain triail eile as ar ball.',
    'base-occupee':
      'Tá bunachar sonraí Pravelon gnóthach (tá fáil phoist ar siúl). Bain triail eile as i gceann cúpla soicind.',
    disque:
      'Ní féidir le Pravelon scríobh ar an diosca a thuilleadh (diosca lán nó ceadanna easnamhacha). Saor spás agus bain triail eile as.',
    'reference-manquante':
      'Níl mír nasctha ann a thuilleadh (bosca poist nó cleachtóir a scriosadh idir an dá linn). Athlódáil Pravelon agus tosaigh arís.',
    'deja-en-cours':
      'Tá an oibríocht seo ar siúl cheana. Fan go gcríochnóidh sí sula seolann tú arís í.',
    'deja-decide':
      'Láimhseáladh an iontráil seo cheana. Athoscail í ar dtús más mian leat an cinneadh a athrú.',
    'identite-non-verifiee':
      'Níl céannacht an othair fíoraithe ag an teirisheirbhís INSi: níor tarchuireadh aon rud. Fíoraigh an chéannacht agus tosaigh arís.',
    'source-modifiee':
      'Athraíodh an bhunteachtaireacht ó taispeánadh í: ní hionann an tuairisc a thuilleadh. Athlódáil an t-amharc agus seiceáil sula ndeimhníonn tú.',
    'document-invalide':
      'Tá an doiciméad le tarchur neamhiomlán (tá faisnéis éigeantach in easnamh). Níor seoladh aon rud; comhlánaigh an taifead agus tosaigh arís.',
    'politique-sortie':
      'Cuireann polasaí slándála na suiteála cosc ar na sonraí seo a sheoladh chuig an tseirbhís seo. Níor fhág aon rud an ríomhaire.',
    'segur-non-configure':
      'Níl tarchur na dtuairiscí cumraithe sa tsuiteáil seo fós (eisitheoir gan fógairt). Déan teagmháil le do thacaíocht.',
    'voie-indisponible':
      'Níl an bealach tarchurtha roghnaithe ar fáil. Níor seoladh aon rud; bain triail eile as ar ball nó déan teagmháil le do thacaíocht.',
    'adresse-illisible':
      'Ní aimsíonn Pravelon freastalaí an tseolta seo. Seiceáil an seoladh, nó tabhair freastalaí an phoist de láimh.',
    'mailiz-psc':
      'Osclaítear bosca poist Mailiz trí Pro Santé Connect (cárta CPS nó e-CPS), ní le pasfhocal. Ceangail arís trí Pro Santé Connect.',
    'mot-de-passe-requis': 'Teastaíonn seoladh agus pasfhocal aipe an bhosca poist araon.',
    'non-supporte': 'Níl an gníomh seo ar fáil sa tsuiteáil seo.',
    'connexion-boite': 'Theip ar an gceangal leis an mbosca poist. Tá na sonraí thíos.',
    inconnu:
      'Tharla earráid gan choinne. Bain triail eile as; má tharlaíonn sí arís, breactar a sonraí sa loga diagnóiseach a sheoltar chuig an tacaíocht.',
  },
  common: {
    close: 'Dún',
    none: 'dada',
    networkError: 'Níl teacht ar an ngníomhaire. Seiceáil an ceangal agus bain triail eile as.',
    working: 'Obair ar siúl…',
    busyTask: 'Oibríocht ar siúl',
    noticeClose: 'Dún an fógra',
    requestError: 'Theip ar an iarratas.',
    timeout: 'Gan freagra in am.',
    unknownAccount: 'Cuntas anaithnid.',
    notFound: 'Níor aimsíodh an mhír: b’fhéidir gur scriosadh nó gur bogadh í.',
    unknownUser: 'úsáideoir gan aithint',
  },
  empty: {
    noAccount: 'Gan chuntas. Seol fáil ar dtús.',
    noResults: 'Gan torthaí.',
    selectEntry: 'Roghnaigh iontráil ar chlé chun í a léamh.',
    nothingToReview: 'Níl aon rud le hathbhreithniú.',
    noThreads: 'Gan snáithe.',
    nothingToValidate: 'Níl aon rud le bailíochtú.',
    noMessages: 'Níl aon teachtaireacht san fhillteán seo.',
    loading: 'Á lódáil…',
    noDigests: 'Níl aon achoimre ann fós.',
  },
  review: {
    accountsLegend: 'Boscaí poist an athbhreithnithe',
    excludedByGuard: {
      one: '{n} iontráil curtha i leataobh ag an seiceáil ancaireachta: ní raibh luach le fáil sa teachtaireacht.',
      two: '{n} iontráil curtha i leataobh ag an seiceáil ancaireachta: ní raibh luach le fáil sa teachtaireacht.',
      few: '{n} iontráil curtha i leataobh ag an seiceáil ancaireachta: ní raibh luach le fáil sa teachtaireacht.',
      many: '{n} n-iontráil curtha i leataobh ag an seiceáil ancaireachta: ní raibh luach le fáil sa teachtaireacht.',
      other:
        '{n} iontráil curtha i leataobh ag an seiceáil ancaireachta: ní raibh luach le fáil sa teachtaireacht.',
    },
    upToDateTitle: 'Tá gach rud curtha san áireamh.',
    upToDateNote: 'Taispeánfar teachtaireachtaí nua anseo ag an gcéad fháil eile.',
    since: 'Ó do chuairt dheireanach, ar {date}.',
    countWithNew: {
      one: '{n} teachtaireacht{extra}',
      two: '{n} theachtaireacht{extra}',
      few: '{n} theachtaireacht{extra}',
      many: '{n} dteachtaireacht{extra}',
      other: '{n} teachtaireacht{extra}',
    },
    patients: 'Othair: {names}',
    newSuffix: {
      one: ' · {n} nua',
      two: ' · {n} nua',
      few: ' · {n} nua',
      many: ' · {n} nua',
      other: ' · {n} nua',
    },
  },
  decisions: {
    acknowledged: {
      label: 'Curtha san áireamh',
      hint: 'Léigh tú é; tagann an iontráil ar ais má thagann teachtaireacht nua.',
    },
    kept: { label: 'Le coinneáil', hint: 'Fanann an iontráil san athbhreithniú.' },
    archived: {
      label: 'Cartlannaigh',
      hint: 'Bain an iontráil den athbhreithniú agus cuir i dtaisce í.',
    },
    deleted: {
      label: 'Scrios',
      hint: 'Bain an iontráil den athbhreithniú go buan.',
      confirm: 'Deimhnigh: bain go buan',
    },
    validatedOn: 'Bailíochtaithe ar {date}',
    reopenedTail: {
      one: ' — athoscailte ag {n} teachtaireacht',
      two: ' — athoscailte ag {n} theachtaireacht',
      few: ' — athoscailte ag {n} theachtaireacht',
      many: ' — athoscailte ag {n} dteachtaireacht',
      other: ' — athoscailte ag {n} teachtaireacht',
    },
    unchangedTail: ' — aon rud nua ó shin',
  },
  attentionReasons: {
    'to-verify': {
      one: '{n} pointe le fíorú',
      two: '{n} phointe le fíorú',
      few: '{n} phointe le fíorú',
      many: '{n} bpointe le fíorú',
      other: '{n} pointe le fíorú',
    },
    decisive: {
      one: '{n} eilimint chinntitheach',
      two: '{n} eilimint chinntitheach',
      few: '{n} eilimint chinntitheach',
      many: '{n} n-eilimint chinntitheach',
      other: '{n} eilimint chinntitheach',
    },
    actionable: 'le láimhseáil',
    unresolved: 'taifead gan aithint',
    fresh: {
      one: '{n} nua',
      two: '{n} nua',
      few: '{n} nua',
      many: '{n} nua',
      other: '{n} nua',
    },
    omitted: {
      one: '{n} pointe fillte',
      two: '{n} phointe fillte',
      few: '{n} phointe fillte',
      many: '{n} bpointe fillte',
      other: '{n} pointe fillte',
    },
    volume: {
      one: '{n} teachtaireacht',
      two: '{n} theachtaireacht',
      few: '{n} theachtaireacht',
      many: '{n} dteachtaireacht',
      other: '{n} teachtaireacht',
    },
  },
  digest: {
    noneForSender: 'Níl aon achoimre a luann {address} fós.',
    synthesisTitle: 'Sintéis',
    extractive: 'eastóscadh focal ar fhocal',
    assisted: 'comhdhlúthú cuidithe',
    extractiveNote: 'Tógtar gach pointe focal ar fhocal ón teachtaireacht a luaitear.',
    noFacts: 'Níor aithníodh aon eilimint fhíorasach.',
    omitted: {
      one: '{n} pointe nach dtaispeántar',
      two: '{n} phointe nach dtaispeántar',
      few: '{n} phointe nach dtaispeántar',
      many: '{n} bpointe nach dtaispeántar',
      other: '{n} pointe nach dtaispeántar',
    },
    toVerifyHead: 'Le fíorú — teachtaireacht foinse',
    toVerifyMore: 'Taispeáin na pointí eile le fíorú ({n})',
    sourcesHead: 'Foinsí',
    citation: 'Oscail foinse {n}',
    patientUnknown: 'Othar nach n-ainmnítear sa doiciméad',
    translate: 'Aistrigh go {language}',
    translating: 'Á aistriú ar an ríomhaire seo… (an chéad uair, íoslódáiltear samhail na teanga)',
    machineTranslation:
      'Aistriúchán uathoibríoch, a rinneadh ar an ríomhaire seo — is é an buntéacs atá údarásach:',
    translateFailed:
      'Níorbh fhéidir an t-aistriúchán a dhéanamh ar an ríomhaire seo. Bain triail eile as; taispeántar an buntéacs i gcónaí.',
    machineTranslationHestramo:
      'Aistriúchán uathoibríoch ó Hestramo — is é an buntéacs atá údarásach:',
  },
  message: {
    openInHostMissing:
      'Níl an teachtaireacht seo ar an leathanach poist a thaispeántar: b’fhéidir gur bogadh í.',
    unread: 'gan léamh',
    withAttachments: 'ceangaltán',
    noSubject: '(gan ábhar)',
    open: 'Oscail',
    follow: 'Cuir bratach air',
    unfollow: 'Bain an bhratach',
    markUnread: 'Marcáil mar gan léamh',
    openInHost: 'Oscail sa phost',
    moveTo: 'Bog go…',
    delete: 'Scrios',
    hostNotFound: 'Níor aimsigh an post an teachtaireacht seo.',
    hostFailed: 'Níorbh fhéidir leis an bpost an gníomh seo a dhéanamh.',
    backToDigest: 'Ar ais go dtí an achoimre',
    actions: 'Gníomhartha ar an teachtaireacht',
    attachmentsHead: 'Ceangaltáin',
    unreadableAttachment: 'doléite gan OCR, ní dhéantar achoimre riamh air',
  },
  reviewReasons: {
    'insi-unavailable': 'Teirisheirbhís INSi gan fáil',
    'insi-not-found': 'Níor aimsigh INSi aon chéannacht',
    'insi-ambiguous': 'Roinnt céannachtaí féideartha de réir INSi',
    'insi-not-confirmed': 'Céannacht nár dheimhnigh INSi',
    'matricule-conflict': 'Uimhir aitheantais difriúil ón gceann in INSi',
    'traits-mismatch': 'Tréithe céannachta nach dtagann le chéile',
    'traits-insufficient': 'Tréithe céannachta easnamhacha',
    'entity-unclear': 'Taifead othair éiginnte',
    'ocr-evidence': 'Ábhar a léadh le OCR',
    'multiple-hprim-attachments': 'Roinnt comhad HPRIM sa teachtaireacht',
    'ins-recu': 'INS a léadh i ndoiciméad a fuarthas',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Ní hí an uimhir aitheantais a luaitear sa tuairisc uimhir na céannachta a thug INSi ar ais.',
    traitsMismatch: 'Easaontas i: {fields}.',
    usedNameOnly: 'Ní thugann an tuairisc ach an t-ainm úsáide, i gcomparáid leis an ainm breithe.',
    birthDateImpossible: 'Níl dáta breithe na tuairisce ann san fhéilire.',
    traitsInsufficient:
      'Tréithe a cuireadh i gcomparáid: {fields} — ní leor iad le haghaidh comhréir láidir.',
    entityAmbiguous: 'Roinnt taifead féideartha: {candidates}.',
    entityNone: 'Níor aithníodh aon taifead othair sa teachtaireacht.',
    ocrEvidence: 'Tagann cuid den ábhar ó léamh OCR: athléigh é ar an bhfoinse.',
    multipleHprimAttachments:
      'Tá roinnt comhad HPRIM sa teachtaireacht: féadfaidh post saotharlainne roinnt othar a ghrúpáil.',
    insRecu:
      'Tagann an INS ó dhoiciméad ceangailte le ríomhphost nach bhfuil a sheoltóir fíordheimhnithe: is é do dheimhniú amháin a tháirgeann doiciméad.',
  },
  traitLabels: {
    nom: 'sloinne',
    prénom: 'céadainm',
    'date de naissance': 'dáta breithe',
    sexe: 'gnéas',
  },
  settings: {
    title: 'Socruithe',
    close: 'Dún',
    declarationsHead: 'Dearbhuithe',
    declarationsNote: 'Tá siad ceangailteach.',
    declaredOn: 'Dearbhaithe ar {date}.',
    neverDeclared: 'Níor dearbhaíodh riamh — tá an luach réamhshocraithe i bhfeidhm.',
    clientStatus: 'Stádas na suiteála',
    status: { standard: 'Caighdeánach', sensitive: 'Íogair', isolated: 'Scoite' },
    domainSante: 'Stór focal leighis',
    summaryConsent: 'Achoimre scríofa ag an inneall',
    preferencesHead: 'Sainroghanna',
    groupByLabel: 'Grúpáil',
    groupBy: { entity: 'De réir taifid', sender: 'De réir seoltóra', thread: 'De réir snáithe' },
    maxPoints: 'Pointí in aghaidh na hachoimre',
    language: 'Teanga taispeána',
    themeLabel: 'Cuma',
    theme: { auto: 'Córas', light: 'Geal', dark: 'Dorcha' },
    erasureHead: 'Ceart chun léirscriosta',
    erasureNote:
      'Clóscríobh seoladh an bhosca poist chun gach rud a choinníonn PRAVELON faoi ar an ríomhaire seo a scriosadh.',
    eraseLabel: 'Seoladh le scriosadh: {address}',
    erase: 'Scrios an bosca poist seo',
    erased: {
      one: '{n} mír scriosta.',
      two: '{n} mhír scriosta.',
      few: '{n} mhír scriosta.',
      many: '{n} mír scriosta.',
      other: '{n} mír scriosta.',
    },
  },
};
