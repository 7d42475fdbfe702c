export const help = {
  'help.title': 'Pomoč',
  'help.close': 'Zapri pomoč',
  'help.ask.label': 'Vaše vprašanje o aplikaciji',
  'help.ask.submit': 'Vprašaj',
  'help.ask.unknown':
    'Ne vem: nič v dokumentaciji Voldrane ne odgovarja na to vprašanje. Tukaj je, koga lahko vprašate.',
  'help.ask.contact': 'Podpora vaše ustanove ali celoten priročnik (README.md).',
  'help.fallback.pending': 'V pisni pomoči ni ničesar: Hestramo išče po dokumentaciji …',
  'help.fallback.unavailable':
    'Hestramo ni dosegljiv: pregledana je bila samo pisna pomoč izdelka.',
  'help.fallback.disabled': 'Hestramo ni vklopljen: pregledana je bila samo pisna pomoč izdelka.',
  'help.source': 'Vir: {source}',
  'help.topics': 'Pogosta vprašanja',
  'help.plan': 'To lahko storim namesto vas:',
  'help.mail.q1': 'Kako prepoznam goljufivo sporočilo?',
  'help.mail.a1':
    'Preverite pravi naslov pošiljatelja, bodite previdni pri nepričakovanih povezavah in prilogah, v primeru dvoma pa uporabite gumb za prijavo v podoknu za branje.',
  'help.mail.q2': 'Kako iščem sporočila in ustvarim pravila razvrščanja?',
  'help.mail.a2':
    'Vnesite besede v iskalno polje seznama; pravila se ustvarijo v Nastavitve > Pravila in prejeta sporočila premaknejo v izbrano mapo.',
  'help.mail.q3': 'Kako šifriram sporočilo od konca do konca?',
  'help.mail.a3':
    'Ta delovna postaja sporočil ne podpisuje in ne šifrira. Ko je »Zahtevaj šifriranje pri pošiljanju« označeno, je pošiljanje zavrnjeno in okno za pisanje pove, zakaj.',
  'help.mail.q4': 'Kako ustvarim, preimenujem ali izbrišem mapo?',
  'help.mail.a4':
    'Pod seznamom map »Nova mapa« ustvari mapo; »Več dejanj« po potrditvi omogoča preimenovanje ali brisanje izbrane mape.',
  'help.contacts.q1': 'Kako dodam stik v imenik?',
  'help.contacts.a1':
    'V plošči Stiki »Nov stik« odpre vizitko; iz sporočila dejanje »Dodaj med stike« prevzame ime in naslov pošiljatelja.',
  'help.agenda.q1': 'Kako ustvarim dogodek v koledarju?',
  'help.agenda.a1':
    'V plošči Koledar kliknite časovni termin ali »Nov dogodek«; dogodek lahko ustvarite tudi iz odprtega sporočila.',
  'help.tasks.q1': 'Kako spremljam svoja opravila in njihove roke?',
  'help.tasks.a1':
    'Plošča Opravila prikazuje vaša opravila; vsako ima lahko rok, prednost in opomnik. Zamujena opravila so prešteta na ikoni.',
  'help.notes.q1': 'Kje si lahko zapisujem zapiske?',
  'help.notes.a1':
    'Plošča Zapiski hrani vaše zapiske, razvrščene po seznamih, in jih sinhronizira z vašimi napravami.',
  'help.feeds.q1': 'Kako spremljam novičarski vir?',
  'help.feeds.a1':
    'V plošči Viri prilepite naslov https vira in izberite »Spremljaj«; neprebrani članki so prešteti na ikoni.',
  'help.settings.q1': 'Kje prilagodim aplikacijo?',
  'help.settings.a1':
    'Zobnik na dnu vrstice odpre Nastavitve: videz, varnost, obvestila, računi, bližnjice na tipkovnici in pomočnik.',
  'help.settings.q2': 'Kako deluje shranjevanje brez povezave?',
  'help.settings.a2':
    'Sporočila so na delovni postaji shranjena šifrirano; trajanje hrambe brez povezave nastavite v Nastavitve > Shranjevanje.',
  'help.settings.q3': 'Kako dodam predal IMAP?',
  'help.settings.a3':
    'Nastavitve > Računi > Dodaj: vnesite naslov, uporabniško ime in geslo; strežnika IMAP in SMTP sta poiskana, kadar je to mogoče.',
  'help.settings.q4': 'Kako prenesem račun na drugo napravo?',
  'help.settings.a4':
    'V računu proizvajalca povežite novo napravo s prikazano kodo ali kodo QR, nato potrdite prijavo v brskalniku.',
  'help.lomerand.q1': 'Kako preselim staro poštno storitev?',
  'help.lomerand.a1':
    'Razdelek Selitev v nastavitvah kopira sporočila, koledarje in stike iz starega predala in vodi dnevnik vsakega prehoda.',
  'help.addons.q1': 'Kako namestim modul?',
  'help.addons.a1':
    'Plošča Moduli prikazuje katalog; vsak podpisan modul pred vklopom navede zahtevana dovoljenja.',
  'help.addons.q2': 'Kako modulu odvzamem dovoljenja?',
  'help.addons.a2':
    'V podrobnostih modula odvzemite dovoljenje ali modul izklopite; »Prekliči vse« odvzame vsa dovoljenja.',
  'help.validation.q1': 'Kako potrdim izvide, prejete po varni zdravstveni pošti?',
  'help.validation.a1':
    'Čakajoči izvidi se prikažejo v plošči Potrjevanje skupaj z razlogom čakanja; vsakega potrdite ali zavrnite.',
};
