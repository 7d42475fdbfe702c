export const help = {
  'help.title': 'Għajnuna',
  'help.close': 'Agħlaq l-għajnuna',
  'help.ask.label': 'Il-mistoqsija tiegħek dwar l-applikazzjoni',
  'help.ask.submit': 'Staqsi',
  'help.ask.unknown':
    'Ma nafx: xejn fid-dokumentazzjoni ta’ Voldrane ma jwieġeb din il-mistoqsija. Hawn lil min tista’ tistaqsi.',
  'help.ask.contact': 'Is-sapport tal-istabbiliment tiegħek, jew il-gwida sħiħa (README.md).',
  'help.fallback.pending': 'Xejn fl-għajnuna miktuba: Hestramo qed ifittex fid-dokumentazzjoni…',
  'help.fallback.unavailable':
    'Hestramo ma jintlaħaqx: ġiet ikkonsultata biss l-għajnuna miktuba tal-prodott.',
  'help.fallback.disabled':
    'Hestramo mhuwiex attivat: ġiet ikkonsultata biss l-għajnuna miktuba tal-prodott.',
  'help.source': 'Sors: {source}',
  'help.topics': 'Mistoqsijiet frekwenti',
  'help.plan': 'Nista’ nagħmilha jien għalik:',
  'help.mail.q1': 'Kif nagħraf messaġġ frodulenti?',
  'help.mail.a1':
    'Iċċekkja l-indirizz reali tal-mittent, oqgħod attent minn links u annessi mhux mistennija, u jekk għandek dubju uża l-buttuna tar-rapportar fil-pannell tal-qari.',
  'help.mail.q2': 'Kif infittex messaġġi u noħloq regoli tal-issortjar?',
  'help.mail.a2':
    'Ikteb il-kliem fil-qasam tat-tfittxija tal-lista; ir-regoli jinħolqu f’Issettjar > Regoli u jpoġġu l-messaġġi riċevuti fil-folder magħżul.',
  'help.mail.q3': 'Kif nikkripta messaġġ minn tarf għal tarf?',
  'help.mail.a3':
    'Din l-istazzjon tax-xogħol la tiffirma u lanqas tikkripta messaġġi. Meta “Eħtieġ il-kriptaġġ fil-bgħit” ikun immarkat, il-bgħit jiġi rrifjutat u t-tieqa tal-kitba tgħid għaliex.',
  'help.mail.q4': 'Kif noħloq, nibdel l-isem jew inħassar folder?',
  'help.mail.a4':
    'Taħt il-lista tal-folders, “Folder ġdid” joħloq wieħed; “Aktar azzjonijiet” jippermetti li tibdel l-isem jew tħassar il-folder magħżul, wara konferma.',
  'help.contacts.q1': 'Kif inżid kuntatt mal-ktieb tal-indirizzi?',
  'help.contacts.a1':
    'Fil-pannell Kuntatti, “Kuntatt ġdid” jiftaħ il-formola; minn messaġġ, l-azzjoni “Żid mal-kuntatti” tieħu l-isem u l-indirizz tal-mittent.',
  'help.agenda.q1': 'Kif noħloq appuntament fil-kalendarju?',
  'help.agenda.a1':
    'Fil-pannell Kalendarju, ikklikkja fuq slot tal-ħin jew fuq “Avveniment ġdid”; appuntament jista’ jinħoloq ukoll minn messaġġ miftuħ.',
  'help.tasks.q1': 'Kif insegwi l-kompiti tiegħi u l-iskadenzi tagħhom?',
  'help.tasks.a1':
    'Il-pannell Kompiti jelenka l-kompiti tiegħek; kull wieħed jista’ jkollu skadenza, prijorità u tfakkira. Il-kompiti tard jingħaddu fuq l-ikona.',
  'help.notes.q1': 'Fejn nikteb noti?',
  'help.notes.a1':
    'Il-pannell Noti jżomm in-noti tiegħek, organizzati skont il-lista, u jissinkronizzahom mat-tagħmir tiegħek.',
  'help.feeds.q1': 'Kif insegwi feed tal-aħbarijiet?',
  'help.feeds.a1':
    'Fil-pannell Feeds, waħħal l-indirizz https tal-feed u agħżel “Segwi”; l-artikli mhux moqrija jingħaddu fuq l-ikona.',
  'help.settings.q1': 'Fejn nissettja l-applikazzjoni?',
  'help.settings.a1':
    'Ir-rota fil-qiegħ tal-bar tal-ġenb tiftaħ l-Issettjar: dehra, sigurtà, notifiki, kontijiet, shortcuts tat-tastiera u assistent.',
  'help.settings.q2': 'Kif jaħdem il-ħżin offline?',
  'help.settings.a2':
    'Il-messaġġi jinżammu kriptati fuq il-kompjuter; iż-żmien taż-żamma offline jiġi ssettjat f’Issettjar > Ħżin.',
  'help.settings.q3': 'Kif inżid kaxxa postali IMAP?',
  'help.settings.a3':
    'Issettjar > Kontijiet > Żid: daħħal l-indirizz, l-isem tal-utent u l-password; is-servers IMAP u SMTP jinstabu meta jkun possibbli.',
  'help.settings.q4': 'Kif nittrasferixxi l-kont tiegħi fuq tagħmir ieħor?',
  'help.settings.a4':
    'Mill-kont tal-manifattur, orbot it-tagħmir il-ġdid bil-kodiċi muri jew bil-kodiċi QR, imbagħad ikkonferma l-konnessjoni fil-browser.',
  'help.lomerand.q1': 'Kif nimmigra sistema tal-posta antika?',
  'help.lomerand.a1':
    'It-taqsima Migrazzjoni tal-issettjar tikkopja messaġġi, kalendarji u kuntatti minn kaxxa postali antika, b’reġistru ta’ kull passata.',
  'help.addons.q1': 'Kif ninstalla estensjoni?',
  'help.addons.a1':
    'Il-pannell Estensjonijiet jippreżenta l-katalgu; kull estensjoni ffirmata turi l-permessi mitluba qabel ma tiġi attivata.',
  'help.addons.q2': 'Kif inneħħi l-permessi ta’ estensjoni?',
  'help.addons.a2':
    'Fid-dettalji tal-estensjoni, neħħi permess jew iddiżattivaha; “Irrevoka kollox” ineħħihom kollha.',
  'help.validation.q1':
    'Kif nivvalida r-rapporti kliniċi riċevuti permezz tal-messaġġi siguri tas-saħħa?',
  'help.validation.a1':
    'Ir-rapporti pendenti jidhru fil-pannell Validazzjoni, flimkien mar-raġuni għalfejn qed jistennew; ivvalida jew iċħad kull wieħed.',
};
