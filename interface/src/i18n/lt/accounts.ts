export const accounts = {
  'agent.error.internal': 'Vietinė pašto tarnyba susidūrė su klaida.',
  'agent.error.stopped': 'Vietinė pašto tarnyba sustojo.',
  'agent.error.unavailable': 'Vietinė pašto tarnyba nepasileido.',
  'agent.error.writeFailed': 'Vietinė pašto tarnyba nebepriima užklausų.',
  'agent.error.timeout': 'Vietinė pašto tarnyba neatsakė laiku.',
  'agent.error.unknownMethod': 'Vietinė pašto tarnyba nesiūlo šios funkcijos.',
  'agent.error.requestTooLong': 'Užklausa per didelė: priedai per dideli.',
  'agent.error.notProvisionable':
    'Šios paskyros negalima perduoti PRAVELON: jos nustatymai neišsamūs.',
  'agent.error.folderNotFound': 'Šio aplanko serveryje nebėra: jis ten ištrintas arba pervadintas.',
  'agent.error.localFolderNotFound':
    'Šio aplanko nebėra šiame kompiuteryje saugomoje kopijoje. Bandykite dar kartą po kito sinchronizavimo.',
  'agent.error.sourceUnavailableOffline':
    'Šio laiško šaltinis šiame kompiuteryje nesaugomas ir jo negalima gauti neprisijungus.',
  'agent.error.bodyUnavailableOffline':
    'Šio laiško turinys šiame kompiuteryje nesaugomas ir jo negalima gauti neprisijungus: priedo atidaryti negalima.',
  'agent.error.attachmentNotFound': 'Šio priedo laiške rasti nepavyko.',
  'agent.error.connectionLost':
    'Ryšys su pašto serveriu nutrūko vykdant veiksmą ir jo nepavyko atkurti. Po akimirkos bandykite dar kartą.',
  'agent.error.serverSlow':
    'Pašto serveris atsako per lėtai: veiksmas nutrauktas. Bandykite vėliau.',
  'agent.error.serverAnswerTooLarge':
    'Pašto serveris atsiuntė per didelį atsakymą, kurio negalima perskaityti: veiksmas nutrauktas.',
  'agent.error.accountOffline':
    'Pašto serveris nepasiekiamas: prieinami tik šiame kompiuteryje jau laikomi laiškai.',
  'agent.error.oauthProviderUnreachable':
    'Prisijungimo paslaugų teikėjas nepasiekiamas. Patikrinkite tinklo ryšį ir bandykite dar kartą.',
  'agent.error.oauthProviderUnavailable':
    'Prisijungimo paslaugų teikėjas šiuo metu neveikia. Bandykite vėliau.',
  'agent.error.oauthRecordInvalid':
    'Šiai pašto dėžutei išsaugoto prisijungimo nebegalima naudoti: vėl prijunkite pašto dėžutę.',
  'agent.error.diskFull':
    'Diskas pilnas: atlaisvinkite vietos diske (ištuštinkite šiukšlinę, ištrinkite didelius failus), tada bandykite dar kartą.',
  'agent.error.keyringLocked':
    'Neišsaugota: raktinė užrakinta. Atrakinkite sistemos raktinę ir juostoje pasirinkite „Bandyti dar kartą“; iki tol niekas neįrašoma.',
  'agent.error.storesShut':
    'Neišsaugota: jūsų įrašyti duomenys lieka uždaryti, nes slaptažodžių saugykla pažeista (žr. juostą).',
  'agent.error.localPortTaken':
    'Kita programa užima vietinį prievadą, kurį naudoja šio priedo paslauga: jai nieko neišsiųsta.',
  'accounts.localAgent.unavailable':
    'Vietinė pašto tarnyba nepasileido: tikrosios jūsų dėžutės nepasiekiamos ir niekas neišsiunčiama. Paleiskite VOLDRANE iš naujo; jei pranešimas pasikartos, reikia patikrinti įdiegimą.',
  'accounts.refused.notice':
    'Serveris atmetė slaptažodį: {accounts}. Įveskite naują, kad vėl galėtumėte gauti ir siųsti laiškus.',
  'accounts.refused.action': 'Įvesti naują slaptažodį',
  'accounts.offline.nextTry': 'Kitas automatinis bandymas {time}.',
  'accounts.offline.notice':
    'Neprisijungta: {accounts}. Jau sinchronizuotus laiškus galima skaityti; jūsų siuntimai ir veiksmai bus atlikti, kai ryšys automatiškai atsikurs.',
  'accounts.mailto.noMailbox':
    'Laukia mailto: nuoroda: pirmiausia pridėkite pašto dėžutę, tada laiškas atsidarys.',
  'accounts.mailto.editorBusy':
    'Nuoroda mailto: laukia: jos laiškas atsivers, kai tik rašomas laiškas bus išsiųstas ar uždarytas.',
  'accounts.keyStore.file':
    'Šiame kompiuteryje neatsako jokia sistemos raktinė („Secret Service“ tarnyba): raktas, kuriuo šifruojami jūsų duomenys, laikomas faile, kurį galite skaityti tik jūs. Įdiekite „gnome-keyring“ (arba kitą „Secret Service“ tarnybą, pvz., „KeePassXC“) ir paleiskite VOLDRANE iš naujo: raktas bus perkeltas ten, o failas ištrintas.',
  'accounts.keyStore.memory':
    'Neatsako jokia sistemos raktinė („Secret Service“ tarnyba), o jūsų įrašytų duomenų raktas nerastas: niekas, ką dabar darote, nebus išsaugota uždarius programą. Įdiekite arba paleiskite „gnome-keyring“ (arba kitą „Secret Service“ tarnybą) ir paleiskite VOLDRANE iš naujo.',
  'accounts.keyStore.fileLocked':
    'Sistemos raktinė užrakinta: raktas, kuriuo šifruojami jūsų duomenys, lieka faile, kurį galite skaityti tik jūs. Atrakinkite raktinę ir bandykite dar kartą: raktas bus perkeltas į ją, o failas ištrintas.',
  'accounts.keyStore.fileNoKeyring':
    'Šiame kompiuteryje dar nesukurta jokia raktinė arba jos kūrimo langas buvo atšauktas: raktas, kuriuo šifruojami jūsų duomenys, saugomas faile, kurį galite skaityti tik jūs. Sukurkite raktinę (arba ją atrakinkite), kai sistema paprašys, ir bandykite dar kartą: raktas bus perkeltas į ją, o failas ištrintas.',
  'accounts.keyStore.fileRefused':
    'Sistemos raktinė atsakė, bet atsisakė saugoti raktą, kuriuo šifruojami jūsų duomenys: jis lieka faile, kurį galite skaityti tik jūs. Patikrinkite, ar raktinė priima naujus įrašus (ji gali būti tik skaitoma arba pilna), ir bandykite dar kartą: raktas bus perkeltas į ją, o failas ištrintas.',
  'accounts.keyStore.locked':
    'Sistemos raktinė užrakinta arba neišduoda jūsų įrašytų duomenų rakto: jie lieka nepažeisti, bet uždaryti, ir niekas, ką dabar darote, nebus išsaugota. Atrakinkite raktinę ir bandykite dar kartą.',
  'accounts.keyStore.noKeyring':
    'Šiame kompiuteryje neatidaryta jokia raktinė arba jos kūrimo langas buvo atšauktas: jūsų įrašytų duomenų rakto nepavyksta rasti. Jie lieka nepažeisti, bet uždaryti, ir niekas, ką dabar darote, nebus išsaugota. Sukurkite arba atrakinkite raktinę, kurioje yra šis raktas, ir bandykite dar kartą.',
  'accounts.keyStore.retry': 'Bandyti dar kartą',
  'accounts.storesSetAside':
    'Dalis įrašytų duomenų buvo neperskaitoma: VOLDRANE paleistas be jų, tuščias. Išsaugotos pažeistos kopijos: {stores}.',
  'accounts.cacheSetAside':
    'Paskyros {account} pašto neprisijungus kopija buvo neperskaitoma: ji atidėta į šalį, o paštas iš naujo skaitomas iš serverio. Išsaugota pažeista kopija: {aside}.',
  'accounts.storesShut':
    'Slaptažodžių saugykla pažeista: {file}. Ji paliekama nepakeista, o VOLDRANE paleistas be jūsų įrašytų duomenų: niekas, ką dabar darote, nebus išsaugota. Išsaugokite šį failą ir kreipkitės į pagalbos tarnybą.',
  'accounts.connectError': 'Nepavyksta prisijungti prie {account}: {reason}',
  'accounts.setup.title': 'Pridėkite pirmąją dėžutę',
  'accounts.setup.message':
    'Šiame kompiuteryje dar nenustatyta jokia pašto dėžutė. Nustatymuose pridėkite MSSanté dėžutę arba kitą pašto paskyrą.',
  'accounts.setup.open': 'Pridėti dėžutę',
  'accounts.demo.name': 'Demonstracinė paskyra',
  'accounts.demo.notice':
    'Demonstracinis režimas: vietinė tarnyba nepasiekiama. Rodomi laiškai yra atmintyje laikomi pavyzdžiai; niekas neįrašoma ir neišsiunčiama.',
};
export const pending = {
  'accounts.pending.title': 'Serverio laukiantys veiksmai ({count})',
  'accounts.pending.send': 'Siunčiama „{subject}“',
  'accounts.pending.move': 'Perkeliama „{subject}“',
  'accounts.pending.delete': 'Trinama „{subject}“',
  'accounts.pending.flags': 'Žymima „{subject}“',
  'accounts.pending.receipt': 'Perskaitymo patvirtinimas laiškui „{subject}“',
  'accounts.pending.noSubject': '(be temos)',
  'accounts.pending.recipientsRefused': 'Serverio atmesti gavėjai: {addresses}',
  'accounts.pending.serverUnreachable':
    'Siuntimo serveris nepasiekiamas: laiškas išsiųs pats, kai tik serveris atsakys.',
  'accounts.pending.retry': 'Bandyti dar kartą',
  'accounts.pending.discard': 'Atsisakyti',
  'accounts.pending.discardWarning':
    'Šis veiksmas niekada nebus pritaikytas serveryje: laiškas arba pakeitimas bus prarastas.',
  'accounts.pending.discardConfirm': 'Patvirtinti atsisakymą',
  'accounts.pending.keep': 'Palikti',
  'accounts.pending.lostSend':
    'Išsiųsti laukęs laiškas galėjo būti prarastas: šios paskyros vietinė talpykla buvo sugadinta ir jos nepavyko perskaityti. Patikrinkite išsiųstus elementus ir, jei reikia, išsiųskite laišką dar kartą.',
  'accounts.pending.lostSendRead': 'Supratau',
};
