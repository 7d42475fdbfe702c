export const help = {
  'help.title': 'Pomocník',
  'help.close': 'Zavrieť pomocníka',
  'help.ask.label': 'Vaša otázka k aplikácii',
  'help.ask.submit': 'Opýtať sa',
  'help.ask.unknown':
    'Neviem: nič v dokumentácii Voldrane na túto otázku neodpovedá. Tu je, koho sa opýtať.',
  'help.ask.contact': 'Podpora vášho zariadenia alebo úplná príručka (README.md).',
  'help.fallback.pending': 'V písanom pomocníkovi nič nie je: Hestramo prehľadáva dokumentáciu…',
  'help.fallback.unavailable':
    'Hestramo je nedostupné: prehľadaný bol iba písaný pomocník produktu.',
  'help.fallback.disabled': 'Hestramo nie je zapnuté: prehľadaný bol iba písaný pomocník produktu.',
  'help.source': 'Zdroj: {source}',
  'help.topics': 'Časté otázky',
  'help.plan': 'Môžem to urobiť za vás:',
  'help.mail.q1': 'Ako rozpoznať podvodnú správu?',
  'help.mail.a1':
    'Skontrolujte skutočnú adresu odosielateľa, dávajte si pozor na nečakané odkazy a prílohy a v prípade pochybností použite tlačidlo na nahlásenie v table čítania.',
  'help.mail.q2': 'Ako hľadať správy a vytvárať pravidlá triedenia?',
  'help.mail.a2':
    'Zadajte slová do vyhľadávacieho poľa zoznamu; pravidlá sa vytvárajú v Nastavenia > Pravidlá a presúvajú prijaté správy do zvoleného priečinka.',
  'help.mail.q3': 'Ako zašifrovať správu koncovo?',
  'help.mail.a3':
    'Táto pracovná stanica správy nepodpisuje ani nešifruje. Ak je začiarknuté „Vyžadovať šifrovanie pri odosielaní“, odoslanie sa odmietne a okno písania povie prečo.',
  'help.mail.q4': 'Ako vytvoriť, premenovať alebo odstrániť priečinok?',
  'help.mail.a4':
    'Pod zoznamom priečinkov vytvorí „Nový priečinok“ nový priečinok; „Ďalšie akcie“ umožní po potvrdení premenovať alebo odstrániť vybraný priečinok.',
  'help.contacts.q1': 'Ako pridať kontakt do adresára?',
  'help.contacts.a1':
    'V paneli Kontakty otvorí „Nový kontakt“ vizitku; zo správy akcia „Pridať do kontaktov“ prevezme meno a adresu odosielateľa.',
  'help.agenda.q1': 'Ako vytvoriť udalosť v kalendári?',
  'help.agenda.a1':
    'V paneli Kalendár kliknite na časový úsek alebo na „Nová udalosť“; udalosť možno vytvoriť aj z otvorenej správy.',
  'help.tasks.q1': 'Ako sledovať svoje úlohy a ich termíny?',
  'help.tasks.a1':
    'Panel Úlohy zobrazuje vaše úlohy; každá môže mať termín, prioritu a pripomienku. Úlohy po termíne sa počítajú na ikone.',
  'help.notes.q1': 'Kde si robiť poznámky?',
  'help.notes.a1':
    'Panel Poznámky uchováva vaše poznámky usporiadané podľa zoznamov a synchronizuje ich s vašimi zariadeniami.',
  'help.feeds.q1': 'Ako sledovať spravodajský kanál?',
  'help.feeds.a1':
    'V paneli Kanály vložte adresu https kanála a zvoľte „Sledovať“; neprečítané články sa počítajú na ikone.',
  'help.settings.q1': 'Kde upraviť nastavenia aplikácie?',
  'help.settings.a1':
    'Ozubené koleso dole na lište otvorí Nastavenia: vzhľad, zabezpečenie, upozornenia, účty, klávesové skratky a asistent.',
  'help.settings.q2': 'Ako funguje offline úložisko?',
  'help.settings.a2':
    'Správy sú na pracovnej stanici uložené šifrovane; doba uchovania offline sa nastavuje v Nastavenia > Úložisko.',
  'help.settings.q3': 'Ako pridať schránku IMAP?',
  'help.settings.a3':
    'Nastavenia > Účty > Pridať: zadajte adresu, používateľské meno a heslo; servery IMAP a SMTP sa vyhľadajú, ak je to možné.',
  'help.settings.q4': 'Ako preniesť účet na iné zariadenie?',
  'help.settings.a4':
    'Z účtu výrobcu prepojte nové zariadenie pomocou zobrazeného kódu alebo QR kódu a potom potvrďte prihlásenie v prehliadači.',
  'help.lomerand.q1': 'Ako previesť starú poštovú službu?',
  'help.lomerand.a1':
    'Sekcia Migrácia v nastaveniach kopíruje správy, kalendáre a kontakty zo starej schránky a vedie denník každého prechodu.',
  'help.addons.q1': 'Ako nainštalovať modul?',
  'help.addons.a1':
    'Panel Moduly zobrazuje katalóg; každý podpísaný modul pred zapnutím uvádza požadované oprávnenia.',
  'help.addons.q2': 'Ako odobrať modulu oprávnenia?',
  'help.addons.a2':
    'V podrobnostiach modulu odoberte oprávnenie alebo modul vypnite; „Odvolať všetko“ odoberie všetky oprávnenia.',
  'help.validation.q1': 'Ako schvaľovať lekárske správy prijaté zabezpečenou zdravotníckou poštou?',
  'help.validation.a1':
    'Čakajúce lekárske správy sa zobrazujú v paneli Schvaľovanie spolu s dôvodom čakania; každú schváľte alebo zamietnite.',
};
