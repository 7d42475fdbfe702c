export const help = {
  'help.title': 'Pomoć',
  'help.close': 'Zatvori pomoć',
  'help.ask.label': 'Vaše pitanje o aplikaciji',
  'help.ask.submit': 'Pitaj',
  'help.ask.unknown':
    'Ne znam: ništa u dokumentaciji Voldrane ne odgovara na ovo pitanje. Evo koga možete pitati.',
  'help.ask.contact': 'Podrška vaše ustanove ili potpuni vodič (README.md).',
  'help.fallback.pending': 'U pisanoj pomoći nema ničega: Hestramo pretražuje dokumentaciju…',
  'help.fallback.unavailable': 'Hestramo nije dostupan: pregledana je samo pisana pomoć proizvoda.',
  'help.fallback.disabled': 'Hestramo nije uključen: pregledana je samo pisana pomoć proizvoda.',
  'help.source': 'Izvor: {source}',
  'help.topics': 'Česta pitanja',
  'help.plan': 'Mogu to učiniti umjesto vas:',
  'help.mail.q1': 'Kako prepoznati prijevarnu poruku?',
  'help.mail.a1':
    'Provjerite stvarnu adresu pošiljatelja, budite oprezni s neočekivanim poveznicama i privicima, a u slučaju sumnje upotrijebite gumb za prijavu u oknu za čitanje.',
  'help.mail.q2': 'Kako pretraživati poruke i izraditi pravila razvrstavanja?',
  'help.mail.a2':
    'Upišite riječi u polje za pretraživanje popisa; pravila se izrađuju u Postavke > Pravila i premještaju primljene poruke u odabranu mapu.',
  'help.mail.q3': 'Kako šifrirati poruku s kraja na kraj?',
  'help.mail.a3':
    'Ova radna stanica ne potpisuje niti šifrira poruke. Kad je „Zahtijevaj šifriranje pri slanju” označeno, slanje se odbija i prozor za pisanje kaže zašto.',
  'help.mail.q4': 'Kako izraditi, preimenovati ili izbrisati mapu?',
  'help.mail.a4':
    'Ispod popisa mapa „Nova mapa” izrađuje mapu; „Više radnji” nakon potvrde omogućuje preimenovanje ili brisanje odabrane mape.',
  'help.contacts.q1': 'Kako dodati kontakt u adresar?',
  'help.contacts.a1':
    'U ploči Kontakti „Novi kontakt” otvara posjetnicu; iz poruke radnja „Dodaj u kontakte” preuzima ime i adresu pošiljatelja.',
  'help.agenda.q1': 'Kako izraditi događaj u kalendaru?',
  'help.agenda.a1':
    'U ploči Kalendar kliknite vremenski termin ili „Novi događaj”; događaj se može izraditi i iz otvorene poruke.',
  'help.tasks.q1': 'Kako pratiti svoje zadatke i njihove rokove?',
  'help.tasks.a1':
    'Ploča Zadaci prikazuje vaše zadatke; svaki može imati rok, prioritet i podsjetnik. Zakašnjeli zadaci broje se na ikoni.',
  'help.notes.q1': 'Gdje voditi bilješke?',
  'help.notes.a1':
    'Ploča Bilješke čuva vaše bilješke razvrstane po popisima i sinkronizira ih s vašim uređajima.',
  'help.feeds.q1': 'Kako pratiti izvor vijesti?',
  'help.feeds.a1':
    'U ploči Izvori zalijepite adresu https izvora i odaberite „Prati”; nepročitani članci broje se na ikoni.',
  'help.settings.q1': 'Gdje prilagoditi aplikaciju?',
  'help.settings.a1':
    'Zupčanik na dnu trake otvara Postavke: izgled, sigurnost, obavijesti, računi, tipkovnički prečaci i pomoćnik.',
  'help.settings.q2': 'Kako funkcionira izvanmrežna pohrana?',
  'help.settings.a2':
    'Poruke se na radnoj stanici čuvaju šifrirane; trajanje izvanmrežne pohrane postavlja se u Postavke > Pohrana.',
  'help.settings.q3': 'Kako dodati sandučić IMAP?',
  'help.settings.a3':
    'Postavke > Računi > Dodaj: unesite adresu, korisničko ime i lozinku; poslužitelji IMAP i SMTP pronalaze se kad je to moguće.',
  'help.settings.q4': 'Kako prenijeti račun na drugi uređaj?',
  'help.settings.a4':
    'Iz računa proizvođača povežite novi uređaj pomoću prikazanog kôda ili QR kôda, a zatim potvrdite prijavu u pregledniku.',
  'help.lomerand.q1': 'Kako preseliti staru uslugu e-pošte?',
  'help.lomerand.a1':
    'Odjeljak Migracija u postavkama kopira poruke, kalendare i kontakte iz starog sandučića te vodi dnevnik svakog prolaza.',
  'help.addons.q1': 'Kako instalirati modul?',
  'help.addons.a1':
    'Ploča Moduli prikazuje katalog; svaki potpisani modul prije uključivanja navodi tražena dopuštenja.',
  'help.addons.q2': 'Kako modulu oduzeti dopuštenja?',
  'help.addons.a2':
    'U pojedinostima modula oduzmite dopuštenje ili isključite modul; „Opozovi sve” oduzima sva dopuštenja.',
  'help.validation.q1': 'Kako potvrditi nalaze primljene sigurnom zdravstvenom poštom?',
  'help.validation.a1':
    'Nalazi na čekanju prikazuju se u ploči Potvrđivanje zajedno s razlogom čekanja; potvrdite ili odbijte svaki od njih.',
};
