export const help = {
  'help.title': 'Cabhair',
  'help.close': 'Dún an chabhair',
  'help.ask.label': 'Do cheist faoin bhfeidhmchlár',
  'help.ask.submit': 'Fiafraigh',
  'help.ask.unknown':
    'Níl a fhios agam: níl aon rud i ndoiciméadú Voldrane a fhreagraíonn an cheist seo. Seo cé a d’fhéadfá a cheistiú.',
  'help.ask.contact': 'Tacaíocht d’institiúide, nó an treoir iomlán (README.md).',
  'help.fallback.pending':
    'Níl aon rud sa chabhair scríofa: tá Hestramo ag cuardach sa doiciméadú…',
  'help.fallback.unavailable':
    'Níl teacht ar Hestramo: níor ceadaíodh ach cabhair scríofa an táirge.',
  'help.fallback.disabled':
    'Níl Hestramo cumasaithe: níor ceadaíodh ach cabhair scríofa an táirge.',
  'help.source': 'Foinse: {source}',
  'help.topics': 'Ceisteanna coitianta',
  'help.plan': 'Is féidir liom é a dhéanamh duit:',
  'help.mail.q1': 'Conas teachtaireacht chalaoiseach a aithint?',
  'help.mail.a1':
    'Seiceáil fíorsheoladh an tseoltóra, bí amhrasach faoi naisc agus ceangaltáin gan choinne, agus má tá amhras ort bain úsáid as an gcnaipe tuairiscithe sa phána léitheoireachta.',
  'help.mail.q2': 'Conas teachtaireachtaí a chuardach agus rialacha sórtála a chruthú?',
  'help.mail.a2':
    'Clóscríobh d’fhocail i réimse cuardaigh an liosta; cruthaítear rialacha in Socruithe > Rialacha agus cuireann siad na teachtaireachtaí a fhaightear san fhillteán roghnaithe.',
  'help.mail.q3': 'Conas teachtaireacht a chriptiú ó cheann ceann?',
  'help.mail.a3':
    'Ní shíníonn agus ní chriptíonn an stáisiún oibre seo teachtaireachtaí. Nuair atá „Éiligh criptiú agus tú ag seoladh“ roghnaithe, diúltaítear don seoladh agus insíonn an fhuinneog scríofa cén fáth.',
  'help.mail.q4': 'Conas fillteán a chruthú, a athainmniú nó a scriosadh?',
  'help.mail.a4':
    'Faoi liosta na bhfillteán, cruthaíonn “Fillteán nua” ceann; ligeann “Tuilleadh gníomhartha” duit an fillteán roghnaithe a athainmniú nó a scriosadh, tar éis deimhnithe.',
  'help.contacts.q1': 'Conas teagmhálaí a chur leis an leabhar seoltaí?',
  'help.contacts.a1':
    'Sa phainéal Teagmhálaithe, osclaíonn “Teagmhálaí nua” an cárta; ó theachtaireacht, tógann an gníomh “Cuir leis na teagmhálaithe” ainm agus seoladh an tseoltóra.',
  'help.agenda.q1': 'Conas coinne a chruthú san fhéilire?',
  'help.agenda.a1':
    'Sa phainéal Féilire, cliceáil ar shliotán ama nó ar “Imeacht nua”; is féidir coinne a chruthú ó theachtaireacht oscailte freisin.',
  'help.tasks.q1': 'Conas mo thascanna agus a spriocdhátaí a leanúint?',
  'help.tasks.a1':
    'Liostaíonn an painéal Tascanna do thascanna; is féidir spriocdháta, tosaíocht agus meabhrúchán a bheith ag gach ceann. Comhairtear na tascanna thar téarma ar an deilbhín.',
  'help.notes.q1': 'Cá háit ar féidir nótaí a bhreacadh?',
  'help.notes.a1':
    'Coinníonn an painéal Nótaí do nótaí, eagraithe de réir liosta, agus sioncronaíonn sé iad le do ghléasanna.',
  'help.feeds.q1': 'Conas fotha nuachta a leanúint?',
  'help.feeds.a1':
    'Sa phainéal Fothaí, greamaigh seoladh https an fhotha agus roghnaigh “Lean”; comhairtear na hailt gan léamh ar an deilbhín.',
  'help.settings.q1': 'Cá háit a socraítear an feidhmchlár?',
  'help.settings.a1':
    'Osclaíonn an giar ag bun an bharra taoibh na Socruithe: cuma, slándáil, fógraí, cuntais, aicearraí méarchláir agus cúntóir.',
  'help.settings.q2': 'Conas a oibríonn an stóráil as líne?',
  'help.settings.a2':
    'Coinnítear na teachtaireachtaí criptithe ar an ríomhaire; socraítear fad na coinneála as líne in Socruithe > Stóráil.',
  'help.settings.q3': 'Conas bosca poist IMAP a chur leis?',
  'help.settings.a3':
    'Socruithe > Cuntais > Cuir leis: cuir isteach an seoladh, an t-ainm úsáideora agus an pasfhocal; aimsítear na freastalaithe IMAP agus SMTP nuair is féidir.',
  'help.settings.q4': 'Conas mo chuntas a aistriú go gléas eile?',
  'help.settings.a4':
    'Ó chuntas an déantóra, nasc an gléas nua leis an gcód a thaispeántar nó leis an gcód QR, agus ansin deimhnigh an ceangal sa bhrabhsálaí.',
  'help.lomerand.q1': 'Conas seanchóras poist a aistriú?',
  'help.lomerand.a1':
    'Cóipeálann an chuid Aistriú de na socruithe teachtaireachtaí, féilirí agus teagmhálaithe ó sheanbhosca poist, le loga de gach pas.',
  'help.addons.q1': 'Conas eisínteacht a shuiteáil?',
  'help.addons.a1':
    'Cuireann an painéal Eisínteachtaí an catalóg i láthair; léiríonn gach eisínteacht shínithe na ceadanna a iarrann sí sula gcumasaítear í.',
  'help.addons.q2': 'Conas ceadanna eisínteachta a bhaint?',
  'help.addons.a2':
    'I sonraí na heisínteachta, bain cead nó díchumasaigh í; baineann “Aisghair gach ceann” iad go léir.',
  'help.validation.q1':
    'Conas tuairiscí cliniciúla a fuarthas trí theachtaireachtaí sláinte slána a bhailíochtú?',
  'help.validation.a1':
    'Taispeántar na tuairiscí atá ar feitheamh sa phainéal Bailíochtú, mar aon le cúis na feithimh; bailíochtaigh nó diúltaigh do gach ceann.',
};
