export const help = {
  'help.title': 'Palīdzība',
  'help.close': 'Aizvērt palīdzību',
  'help.ask.label': 'Jūsu jautājums par lietotni',
  'help.ask.submit': 'Jautāt',
  'help.ask.unknown':
    'Nezinu: Voldrane dokumentācijā nekas neatbild uz šo jautājumu. Lūk, pie kā vērsties.',
  'help.ask.contact': 'Jūsu iestādes atbalsta dienests vai pilnā rokasgrāmata (README.md).',
  'help.fallback.pending': 'Rakstiskajā palīdzībā nekas nav atrasts: Hestramo meklē dokumentācijā…',
  'help.fallback.unavailable':
    'Hestramo nav sasniedzams: pārskatīta tikai produkta rakstiskā palīdzība.',
  'help.fallback.disabled': 'Hestramo nav ieslēgts: pārskatīta tikai produkta rakstiskā palīdzība.',
  'help.source': 'Avots: {source}',
  'help.topics': 'Biežāk uzdotie jautājumi',
  'help.plan': 'Varu to izdarīt jūsu vietā:',
  'help.mail.q1': 'Kā atpazīt krāpniecisku vēstuli?',
  'help.mail.a1':
    'Pārbaudiet sūtītāja īsto adresi, esiet piesardzīgs ar negaidītām saitēm un pielikumiem, un šaubu gadījumā izmantojiet lasīšanas rūts ziņošanas pogu.',
  'help.mail.q2': 'Kā meklēt vēstules un izveidot kārtošanas kārtulas?',
  'help.mail.a2':
    'Ievadiet vārdus saraksta meklēšanas laukā; kārtulas izveido sadaļā Iestatījumi > Kārtulas, un tās pārvieto saņemtās vēstules uz izvēlēto mapi.',
  'help.mail.q3': 'Kā šifrēt vēstuli pilnībā (end-to-end)?',
  'help.mail.a3':
    'Šī darbstacija neparaksta un nešifrē ziņojumus. Ja „Pieprasīt šifrēšanu sūtot” ir atzīmēts, sūtīšana tiek atteikta un rakstīšanas logs pasaka, kāpēc.',
  'help.mail.q4': 'Kā izveidot, pārdēvēt vai dzēst mapi?',
  'help.mail.a4':
    'Zem mapju saraksta „Jauna mape” izveido mapi; „Citas darbības” ļauj pēc apstiprinājuma pārdēvēt vai dzēst atlasīto mapi.',
  'help.contacts.q1': 'Kā pievienot kontaktu adrešu grāmatai?',
  'help.contacts.a1':
    'Panelī „Kontakti” poga „Jauns kontakts” atver kartīti; no vēstules darbība „Pievienot kontaktiem” pārņem sūtītāja vārdu un adresi.',
  'help.agenda.q1': 'Kā izveidot notikumu kalendārā?',
  'help.agenda.a1':
    'Panelī „Kalendārs” noklikšķiniet uz laika posma vai „Jauns notikums”; notikumu var izveidot arī no atvērtas vēstules.',
  'help.tasks.q1': 'Kā sekot saviem uzdevumiem un to termiņiem?',
  'help.tasks.a1':
    'Panelī „Uzdevumi” ir jūsu uzdevumu saraksts; katram var būt termiņš, prioritāte un atgādinājums. Nokavētie uzdevumi tiek skaitīti uz ikonas.',
  'help.notes.q1': 'Kur veidot piezīmes?',
  'help.notes.a1':
    'Panelis „Piezīmes” glabā jūsu piezīmes, sakārtotas pa sarakstiem, un sinhronizē tās ar jūsu ierīcēm.',
  'help.feeds.q1': 'Kā sekot ziņu plūsmai?',
  'help.feeds.a1':
    'Panelī „Plūsmas” ielīmējiet plūsmas https adresi un izvēlieties „Sekot”; nelasītie raksti tiek skaitīti uz ikonas.',
  'help.settings.q1': 'Kur iestatīt lietotni?',
  'help.settings.a1':
    'Zobrats sānjoslas apakšā atver Iestatījumus: izskats, drošība, paziņojumi, konti, īsinājumtaustiņi un asistents.',
  'help.settings.q2': 'Kā darbojas bezsaistes glabāšana?',
  'help.settings.a2':
    'Vēstules darbstacijā tiek glabātas šifrētas; bezsaistes glabāšanas ilgumu iestata sadaļā Iestatījumi > Krātuve.',
  'help.settings.q3': 'Kā pievienot IMAP pastkasti?',
  'help.settings.a3':
    'Iestatījumi > Konti > Pievienot: ievadiet adresi, lietotājvārdu un paroli; IMAP un SMTP serveri tiek atrasti, kad tas iespējams.',
  'help.settings.q4': 'Kā pārcelt kontu uz citu ierīci?',
  'help.settings.a4':
    'Ražotāja kontā sasaistiet jauno ierīci ar parādīto kodu vai QR kodu, pēc tam apstipriniet pieteikšanos pārlūkā.',
  'help.lomerand.q1': 'Kā migrēt veco pasta pakalpojumu?',
  'help.lomerand.a1':
    'Iestatījumu sadaļa „Migrācija” kopē vēstules, kalendārus un kontaktus no vecas pastkastes, veidojot žurnālu par katru piegājienu.',
  'help.addons.q1': 'Kā instalēt papildinājumu?',
  'help.addons.a1':
    'Panelī „Papildinājumi” ir katalogs; katrs parakstīts papildinājums pirms ieslēgšanas uzrāda pieprasītās atļaujas.',
  'help.addons.q2': 'Kā atsaukt papildinājuma atļaujas?',
  'help.addons.a2':
    'Papildinājuma informācijā atsauciet atļauju vai izslēdziet papildinājumu; „Atsaukt visas” atsauc tās visas.',
  'help.validation.q1': 'Kā apstiprināt izrakstus, kas saņemti ar drošo veselības pastu?',
  'help.validation.a1':
    'Gaidošie izraksti parādās panelī „Apstiprināšana” kopā ar gaidīšanas iemeslu; apstipriniet vai noraidiet katru.',
};
