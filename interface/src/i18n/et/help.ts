export const help = {
  'help.title': 'Abi',
  'help.close': 'Sulge abi',
  'help.ask.label': 'Teie küsimus rakenduse kohta',
  'help.ask.submit': 'Küsi',
  'help.ask.unknown':
    "Ma ei tea: miski Voldrane'i dokumentatsioonis ei vasta sellele küsimusele. Siit näete, kellelt küsida.",
  'help.ask.contact': 'Teie asutuse kasutajatugi või täielik juhend (README.md).',
  'help.fallback.pending': 'Kirjalikus abis pole midagi: Hestramo otsib dokumentatsioonist…',
  'help.fallback.unavailable': 'Hestramo pole kättesaadav: kasutati ainult toote kirjalikku abi.',
  'help.fallback.disabled': 'Hestramo pole sisse lülitatud: kasutati ainult toote kirjalikku abi.',
  'help.source': 'Allikas: {source}',
  'help.topics': 'Korduma kippuvad küsimused',
  'help.plan': 'Saan seda teie eest teha:',
  'help.mail.q1': 'Kuidas tunda ära petukirja?',
  'help.mail.a1':
    'Kontrollige saatja tegelikku aadressi, olge ettevaatlik ootamatute linkide ja manustega ning kahtluse korral kasutage lugemispaani teatamisnuppu.',
  'help.mail.q2': 'Kuidas otsida kirju ja luua sortimisreegleid?',
  'help.mail.a2':
    'Sisestage otsingusõnad loendi otsinguväljale; reeglid luuakse jaotises Seaded > Reeglid ja need paigutavad saabuvad kirjad valitud kausta.',
  'help.mail.q3': 'Kuidas krüptida kirja otsast lõpuni?',
  'help.mail.a3':
    'See tööjaam ei allkirjasta ega krüpti sõnumeid. Kui „Nõua saatmisel krüptimist“ on märgitud, saatmine keelatakse ja koostamisaken ütleb põhjuse.',
  'help.mail.q4': 'Kuidas kausta luua, ümber nimetada või kustutada?',
  'help.mail.a4':
    'Kaustaloendi all loob „Uus kaust“ kausta; „Rohkem toiminguid“ nimetab valitud kausta ümber või kustutab selle pärast kinnitust.',
  'help.contacts.q1': 'Kuidas lisada kontakti aadressiraamatusse?',
  'help.contacts.a1':
    'Paneelil Kontaktid avab „Uus kontakt“ kaardi; kirjast võtab toiming „Lisa kontaktidesse“ üle saatja nime ja aadressi.',
  'help.agenda.q1': 'Kuidas luua kalendrisse sündmust?',
  'help.agenda.a1':
    'Klõpsake paneelil Kalender ajavahemikku või nuppu „Uus sündmus“; sündmuse saab luua ka avatud kirjast.',
  'help.tasks.q1': 'Kuidas jälgida oma ülesandeid ja nende tähtaegu?',
  'help.tasks.a1':
    'Paneel Ülesanded loetleb teie ülesanded; igal neist võib olla tähtaeg, prioriteet ja meeldetuletus. Tähtaja ületanud ülesanded loendatakse ikoonil.',
  'help.notes.q1': 'Kuhu märkmeid teha?',
  'help.notes.a1':
    'Paneel Märkmed hoiab teie märkmeid loendite kaupa ja sünkroonib need teie seadmetega.',
  'help.feeds.q1': 'Kuidas voogu jälgida?',
  'help.feeds.a1':
    'Kleepige paneelil Vood voo https-aadress ja valige „Jälgi“; lugemata artiklid loendatakse ikoonil.',
  'help.settings.q1': 'Kus rakendust seadistada?',
  'help.settings.a1':
    'Riba allosas olev hammasratas avab Seaded: välimus, turvalisus, teavitused, kontod, kiirklahvid ja assistent.',
  'help.settings.q2': 'Kuidas toimib võrguühenduseta salvestus?',
  'help.settings.a2':
    'Kirju hoitakse tööjaamas krüptituna; võrguühenduseta säilitamise kestus seadistatakse jaotises Seaded > Salvestus.',
  'help.settings.q3': 'Kuidas lisada IMAP-postkasti?',
  'help.settings.a3':
    'Seaded > Kontod > Lisa: sisestage aadress, kasutajanimi ja parool; IMAP- ja SMTP-serverid leitakse võimaluse korral automaatselt.',
  'help.settings.q4': 'Kuidas viia oma konto teise seadmesse?',
  'help.settings.a4':
    'Siduge uus seade tootja kontolt kuvatud koodi või QR-koodiga ning kinnitage seejärel sisselogimine brauseris.',
  'help.lomerand.q1': 'Kuidas migreerida vana postiteenust?',
  'help.lomerand.a1':
    'Seadete jaotis Migreerimine kopeerib kirjad, kalendrid ja kontaktid vanast postkastist ning logib iga läbimi.',
  'help.addons.q1': 'Kuidas moodulit paigaldada?',
  'help.addons.a1':
    'Paneel Moodulid näitab kataloogi; iga allkirjastatud moodul loetleb enne sisselülitamist soovitud õigused.',
  'help.addons.q2': 'Kuidas mooduli õigusi tühistada?',
  'help.addons.a2':
    'Tühistage mooduli üksikasjades õigus või lülitage moodul välja; „Tühista kõik“ eemaldab kõik õigused.',
  'help.validation.q1':
    'Kuidas kinnitada tervishoiu turvalise sõnumiteenuse kaudu saabunud aruandeid?',
  'help.validation.a1':
    'Ootel aruanded kuvatakse paneelil Kinnitamine koos ootamise põhjusega; kinnitage või lükake igaüks tagasi.',
};
