export const help = {
  'help.title': 'Žinynas',
  'help.close': 'Uždaryti žinyną',
  'help.ask.label': 'Jūsų klausimas apie programą',
  'help.ask.submit': 'Klausti',
  'help.ask.unknown':
    'Nežinau: Voldrane dokumentacijoje nėra atsakymo į šį klausimą. Štai į ką galite kreiptis.',
  'help.ask.contact': 'Į savo įstaigos pagalbos tarnybą arba į išsamų vadovą (README.md).',
  'help.fallback.pending': 'Rašytiniame žinyne nieko nerasta: „Hestramo“ ieško dokumentacijoje…',
  'help.fallback.unavailable':
    '„Hestramo“ nepasiekiamas: peržiūrėtas tik rašytinis produkto žinynas.',
  'help.fallback.disabled': '„Hestramo“ neįjungtas: peržiūrėtas tik rašytinis produkto žinynas.',
  'help.source': 'Šaltinis: {source}',
  'help.topics': 'Dažni klausimai',
  'help.plan': 'Galiu tai atlikti už jus:',
  'help.mail.q1': 'Kaip atpažinti sukčiavimo laišką?',
  'help.mail.a1':
    'Patikrinkite tikrąjį siuntėjo adresą, saugokitės netikėtų nuorodų ir priedų, o abejodami naudokite skaitymo srities mygtuką „Pranešti“.',
  'help.mail.q2': 'Kaip ieškoti laiškų ir kurti rūšiavimo taisykles?',
  'help.mail.a2':
    'Įveskite žodžius sąrašo paieškos lauke; taisyklės kuriamos skiltyje Nustatymai > Taisyklės ir gaunamus laiškus perkelia į pasirinktą aplanką.',
  'help.mail.q3': 'Kaip šifruoti laišką nuo galo iki galo?',
  'help.mail.a3':
    'Ši darbo vieta nepasirašo ir nešifruoja laiškų. Kai pažymėta „Reikalauti šifravimo siunčiant“, siuntimas atmetamas, o rašymo langas nurodo priežastį.',
  'help.mail.q4': 'Kaip sukurti, pervadinti arba ištrinti aplanką?',
  'help.mail.a4':
    'Po aplankų sąrašu mygtukas „Naujas aplankas“ sukuria aplanką; „Daugiau veiksmų“ leidžia po patvirtinimo pervadinti arba ištrinti pasirinktą aplanką.',
  'help.contacts.q1': 'Kaip pridėti kontaktą į adresų knygą?',
  'help.contacts.a1':
    'Skydelyje „Kontaktai“ mygtukas „Naujas kontaktas“ atveria kortelę; iš laiško veiksmas „Pridėti prie kontaktų“ perima siuntėjo vardą ir adresą.',
  'help.agenda.q1': 'Kaip sukurti įvykį kalendoriuje?',
  'help.agenda.a1':
    'Skydelyje „Kalendorius“ spustelėkite laiko intervalą arba „Naujas įvykis“; įvykį taip pat galima sukurti iš atverto laiško.',
  'help.tasks.q1': 'Kaip sekti savo užduotis ir jų terminus?',
  'help.tasks.a1':
    'Skydelyje „Užduotys“ pateikiamos jūsų užduotys; kiekviena gali turėti terminą, prioritetą ir priminimą. Vėluojančios užduotys skaičiuojamos ant piktogramos.',
  'help.notes.q1': 'Kur rašyti pastabas?',
  'help.notes.a1':
    'Skydelis „Pastabos“ saugo jūsų pastabas, suskirstytas pagal sąrašus, ir sinchronizuoja jas su jūsų įrenginiais.',
  'help.feeds.q1': 'Kaip sekti naujienų kanalą?',
  'help.feeds.a1':
    'Skydelyje „Kanalai“ įklijuokite kanalo https adresą ir pasirinkite „Sekti“; neskaityti straipsniai skaičiuojami ant piktogramos.',
  'help.settings.q1': 'Kur nustatyti programą?',
  'help.settings.a1':
    'Krumpliaratis šoninės juostos apačioje atveria Nustatymus: išvaizda, sauga, pranešimai, paskyros, spartieji klavišai ir asistentas.',
  'help.settings.q2': 'Kaip veikia saugojimas neprisijungus?',
  'help.settings.a2':
    'Laiškai darbo vietoje saugomi šifruoti; kiek laiko jie saugomi neprisijungus, nustatoma skiltyje Nustatymai > Saugykla.',
  'help.settings.q3': 'Kaip pridėti IMAP dėžutę?',
  'help.settings.a3':
    'Nustatymai > Paskyros > Pridėti: įveskite adresą, naudotojo vardą ir slaptažodį; IMAP ir SMTP serveriai randami, kai tai įmanoma.',
  'help.settings.q4': 'Kaip perkelti paskyrą į kitą įrenginį?',
  'help.settings.a4':
    'Gamintojo paskyroje susiekite naują įrenginį rodomu kodu arba QR kodu, tada patvirtinkite prisijungimą naršyklėje.',
  'help.lomerand.q1': 'Kaip perkelti seną pašto paslaugą?',
  'help.lomerand.a1':
    'Nustatymų skiltis „Perkėlimas“ kopijuoja laiškus, kalendorius ir kontaktus iš senos dėžutės, vesdama kiekvieno etapo žurnalą.',
  'help.addons.q1': 'Kaip įdiegti papildinį?',
  'help.addons.a1':
    'Skydelyje „Papildiniai“ pateikiamas katalogas; kiekvienas pasirašytas papildinys prieš įjungiant nurodo prašomus leidimus.',
  'help.addons.q2': 'Kaip atšaukti papildinio leidimus?',
  'help.addons.a2':
    'Papildinio informacijoje atšaukite leidimą arba išjunkite papildinį; „Atšaukti visus“ atšaukia juos visus.',
  'help.validation.q1': 'Kaip patvirtinti išrašus, gautus saugiuoju sveikatos paštu?',
  'help.validation.a1':
    'Laukiantys išrašai rodomi skydelyje „Patvirtinimas“ kartu su laukimo priežastimi; patvirtinkite arba atmeskite kiekvieną.',
};
