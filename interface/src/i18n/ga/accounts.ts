export const accounts = {
  'agent.error.internal': 'Tháinig an tseirbhís áitiúil ríomhphoist ar earráid.',
  'agent.error.stopped': 'Stop an tseirbhís áitiúil ríomhphoist.',
  'agent.error.unavailable': 'Níor thosaigh an tseirbhís áitiúil ríomhphoist.',
  'agent.error.writeFailed':
    'Ní ghlacann an tseirbhís áitiúil ríomhphoist le hiarratais a thuilleadh.',
  'agent.error.timeout': 'Níor fhreagair an tseirbhís áitiúil ríomhphoist in am.',
  'agent.error.unknownMethod': 'Ní thairgeann an tseirbhís áitiúil ríomhphoist an fheidhm seo.',
  'agent.error.requestTooLong': 'Tá an t-iarratas rómhór: tá na ceangaltáin róthrom.',
  'agent.error.notProvisionable':
    'Ní féidir an cuntas seo a thabhairt do PRAVELON: tá a shocruithe neamhiomlán.',
  'agent.error.folderNotFound':
    'Níl an fillteán seo ar an bhfreastalaí a thuilleadh: scriosadh nó athainmníodh ansin é.',
  'agent.error.localFolderNotFound':
    'Níl an fillteán seo sa chóip a choinnítear ar an ríomhaire seo a thuilleadh. Bain triail eile as tar éis an chéad sioncronaithe eile.',
  'agent.error.sourceUnavailableOffline':
    'Ní choinnítear foinse na teachtaireachta seo ar an ríomhaire seo agus ní féidir í a fháil as líne.',
  'agent.error.bodyUnavailableOffline':
    'Ní choinnítear ábhar na teachtaireachta seo ar an ríomhaire seo agus ní féidir é a fháil as líne: ní féidir an ceangaltán a oscailt.',
  'agent.error.attachmentNotFound': 'Ní féidir an ceangaltán seo a aimsiú sa teachtaireacht.',
  'agent.error.connectionLost':
    'Cailleadh an ceangal leis an bhfreastalaí ríomhphoist le linn na hoibríochta agus níorbh fhéidir é a athbhunú. Bain triail eile as i gceann nóiméid.',
  'agent.error.serverSlow':
    'Tá an freastalaí ríomhphoist ag freagairt rómhall: cuireadh stop leis an oibríocht. Bain triail eile as ar ball.',
  'agent.error.serverAnswerTooLarge':
    'Sheol an freastalaí ríomhphoist freagra atá rómhór le léamh: cuireadh stop leis an oibríocht.',
  'agent.error.accountOffline':
    'Ní féidir teacht ar an bhfreastalaí ríomhphoist: níl ar fáil ach an post atá coinnithe ar an ríomhaire seo cheana.',
  'agent.error.oauthProviderUnreachable':
    'Ní féidir teagmháil a dhéanamh leis an soláthraí sínithe isteach. Seiceáil an nasc líonra agus bain triail eile as.',
  'agent.error.oauthProviderUnavailable':
    'Níl an soláthraí sínithe isteach ar fáil faoi láthair. Bain triail eile as ar ball.',
  'agent.error.oauthRecordInvalid':
    'Ní féidir an síniú isteach a sábháladh don bhosca poist seo a úsáid a thuilleadh: ceangail an bosca poist arís.',
  'agent.error.diskFull':
    'Diosca lán: saor spás ar an diosca (folmhaigh an bruscar, scrios comhaid mhóra), ansin bain triail eile as.',
  'agent.error.keyringLocked':
    'Níor coinníodh: tá an fáinne eochracha faoi ghlas. Díghlasáil fáinne eochracha an chórais agus roghnaigh “Bain triail eile as” sa bhratach; go dtí sin ní shábháiltear aon rud.',
  'agent.error.storesShut':
    'Níor coinníodh: fanann do shonraí sábháilte dúnta mar go bhfuil stór na bhfocal faire damáistithe (féach an bhratach).',
  'agent.error.localPortTaken':
    'Tá an port áitiúil a úsáideann seirbhís an bhreiseáin seo ag ríomhchlár eile: níor seoladh aon rud chuige.',
  'accounts.localAgent.unavailable':
    'Níor thosaigh an tseirbhís áitiúil phoist: níl rochtain ar do bhoscaí poist iarbhír agus ní sheoltar aon rud. Atosaigh VOLDRANE; má thagann an teachtaireacht ar ais, caithfear an tsuiteáil a sheiceáil.',
  'accounts.refused.notice':
    'Dhiúltaigh an freastalaí don phasfhocal: {accounts}. Cuir isteach an ceann nua chun post a fháil agus a sheoladh arís.',
  'accounts.refused.action': 'Cuir isteach an pasfhocal nua',
  'accounts.offline.nextTry': 'An chéad iarracht uathoibríoch eile ag {time}.',
  'accounts.offline.notice':
    'As líne: {accounts}. Is féidir an post atá sioncronaithe cheana a léamh fós; seolfar do sheoltaí agus do ghníomhartha a luaithe a athbhunófar an ceangal go huathoibríoch.',
  'accounts.mailto.noMailbox':
    'Tá nasc mailto: ag fanacht: cuir bosca poist leis ar dtús, agus osclófar an teachtaireacht ansin.',
  'accounts.mailto.editorBusy':
    'Tá nasc mailto: ag fanacht: osclófar a theachtaireacht a luaithe a sheoltar nó a dhúntar an ceann atá á scríobh.',
  'accounts.keyStore.file':
    'Níl aon fháinne eochracha córais (seirbhís Secret Service) ag freagairt ar an ríomhaire seo: coinnítear an eochair a chriptíonn do shonraí i gcomhad nach féidir le duine ar bith ach tusa a léamh. Suiteáil gnome-keyring (nó seirbhís Secret Service eile, mar KeePassXC) agus atosaigh VOLDRANE: stórálfar an eochair ansin agus scriosfar an comhad.',
  'accounts.keyStore.memory':
    'Níl aon fháinne eochracha córais (seirbhís Secret Service) ag freagairt agus ní féidir eochair do shonraí sábháilte a aimsiú: ní choinneofar aon rud a dhéanann tú anois nuair a dhúnfar an feidhmchlár. Suiteáil nó tosaigh gnome-keyring (nó seirbhís Secret Service eile), agus atosaigh VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Tá fáinne eochracha an chórais faoi ghlas: fanann an eochair a chriptíonn do shonraí i gcomhad nach féidir ach leatsa a léamh. Díghlasáil an fáinne eochracha agus bain triail eile as: bogfar an eochair isteach ann agus scriosfar an comhad.',
  'accounts.keyStore.fileNoKeyring':
    'Níor cruthaíodh fáinne eochracha ar an ríomhaire seo fós, nó cealaíodh an fhuinneog a chruthaíonn é: coinnítear an eochair a chriptíonn do shonraí i gcomhad nach féidir ach leatsa a léamh. Cruthaigh an fáinne eochracha (nó díghlasáil é) nuair a iarrann an córas é, agus bain triail eile as: bogfar an eochair isteach ann agus scriosfar an comhad.',
  'accounts.keyStore.fileRefused':
    "D'fhreagair fáinne eochracha an chórais ach dhiúltaigh sé an eochair a chriptíonn do shonraí a choinneáil: fanann sí i gcomhad nach féidir ach leatsa a léamh. Seiceáil go nglacann an fáinne eochracha le míreanna nua (d'fhéadfadh sé a bheith inléite amháin nó lán), agus bain triail eile as: bogfar an eochair isteach ann agus scriosfar an comhad.",
  'accounts.keyStore.locked':
    'Tá fáinne eochracha an chórais faoi ghlas nó ní thugann sé eochair do shonraí sábháilte: fanann siad slán ach dúnta, agus ní choinneofar aon rud a dhéanann tú anois. Díghlasáil an fáinne eochracha agus bain triail eile as.',
  'accounts.keyStore.noKeyring':
    'Níl aon fháinne eochracha oscailte ar an ríomhaire seo, nó cealaíodh an fhuinneog a chruthaíonn é: ní féidir eochair do shonraí sábháilte a aimsiú. Fanann siad slán ach dúnta, agus ní choinneofar aon rud a dhéanann tú anois. Cruthaigh nó díghlasáil an fáinne eochracha ina bhfuil an eochair seo, agus bain triail eile as.',
  'accounts.keyStore.retry': 'Bain triail eile as',
  'accounts.storesSetAside':
    'Ní raibh roinnt sonraí sábháilte inléite: thosaigh VOLDRANE gan iad, folamh. Cóipeanna damáistithe coinnithe: {stores}.',
  'accounts.cacheSetAside':
    'Ní raibh an chóip as líne de ríomhphost {account} inléite: cuireadh i leataobh í agus tá an ríomhphost á léamh arís ón bhfreastalaí. Cóip dhamáistithe coinnithe: {aside}.',
  'accounts.storesShut':
    'Tá stór na bhfocal faire damáistithe: {file}. Fágtar mar atá sé agus thosaigh VOLDRANE gan do shonraí sábháilte: ní choinneofar aon rud a dhéanann tú anois. Coinnigh an comhad seo agus déan teagmháil le do thacaíocht.',
  'accounts.connectError': 'Ní féidir ceangal le {account}: {reason}',
  'accounts.setup.title': 'Cuir do chéad bhosca poist leis',
  'accounts.setup.message':
    'Níl aon bhosca poist cumraithe ar an ríomhaire seo fós. Cuir bosca poist MSSanté nó cuntas ríomhphoist eile leis ó na socruithe.',
  'accounts.setup.open': 'Cuir bosca poist leis',
  'accounts.demo.name': 'Cuntas taispeántais',
  'accounts.demo.notice':
    'Mód taispeántais: níl teacht ar an tseirbhís áitiúil. Samplaí a choinnítear sa chuimhne iad na teachtaireachtaí a thaispeántar; ní shábháiltear ná ní sheoltar aon rud.',
};

export const pending = {
  'accounts.pending.title': 'Gníomhartha ar feitheamh ar an bhfreastalaí ({count})',
  'accounts.pending.send': 'Seoladh “{subject}”',
  'accounts.pending.move': 'Bogadh “{subject}”',
  'accounts.pending.delete': 'Scriosadh “{subject}”',
  'accounts.pending.flags': 'Marcáil “{subject}”',
  'accounts.pending.receipt': 'Admháil léite do “{subject}”',
  'accounts.pending.noSubject': '(gan ábhar)',
  'accounts.pending.recipientsRefused':
    'Faighteoirí ar dhiúltaigh an freastalaí dóibh: {addresses}',
  'accounts.pending.serverUnreachable':
    'Níl teacht ar an bhfreastalaí seolta: imeoidh an teachtaireacht léi féin chomh luath is a fhreagróidh an freastalaí.',
  'accounts.pending.retry': 'Bain triail eile as',
  'accounts.pending.discard': 'Tréig',
  'accounts.pending.discardWarning':
    'Ní chuirfear an gníomh seo i bhfeidhm ar an bhfreastalaí choíche: caillfear an teachtaireacht nó an t-athrú.',
  'accounts.pending.discardConfirm': 'Deimhnigh an tréigean',
  'accounts.pending.keep': 'Coinnigh',
  'accounts.pending.lostSend':
    "B'fhéidir gur cailleadh teachtaireacht a bhí ag fanacht le seoladh: bhí taisce áitiúil an chuntais seo damáistithe agus níorbh fhéidir í a léamh. Seiceáil na míreanna seolta agus seol an teachtaireacht arís más gá.",
  'accounts.pending.lostSendRead': 'Tuigim',
};
