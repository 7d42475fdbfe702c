export const help = {
  'help.title': 'Nápověda',
  'help.close': 'Zavřít nápovědu',
  'help.ask.label': 'Váš dotaz k aplikaci',
  'help.ask.submit': 'Zeptat se',
  'help.ask.unknown':
    'Nevím: nic v dokumentaci Voldrane na tento dotaz neodpovídá. Zde je, koho se zeptat.',
  'help.ask.contact': 'Podpora vašeho zařízení nebo úplná příručka (README.md).',
  'help.fallback.pending': 'V psané nápovědě nic není: Hestramo prohledává dokumentaci…',
  'help.fallback.unavailable':
    'Hestramo je nedostupné: prohledána byla pouze psaná nápověda produktu.',
  'help.fallback.disabled': 'Hestramo není zapnuto: prohledána byla pouze psaná nápověda produktu.',
  'help.source': 'Zdroj: {source}',
  'help.topics': 'Časté dotazy',
  'help.plan': 'Mohu to udělat za vás:',
  'help.mail.q1': 'Jak rozpoznat podvodnou zprávu?',
  'help.mail.a1':
    'Zkontrolujte skutečnou adresu odesílatele, dávejte si pozor na nečekané odkazy a přílohy a v případě pochybností použijte tlačítko pro nahlášení v podokně čtení.',
  'help.mail.q2': 'Jak hledat zprávy a vytvářet pravidla třídění?',
  'help.mail.a2':
    'Zadejte slova do vyhledávacího pole seznamu; pravidla se vytvářejí v Nastavení > Pravidla a přesouvají přijaté zprávy do zvolené složky.',
  'help.mail.q3': 'Jak zašifrovat zprávu koncově?',
  'help.mail.a3':
    'Tato pracovní stanice zprávy nepodepisuje ani nešifruje. Je-li zaškrtnuto „Vyžadovat šifrování při odesílání“, odeslání je odmítnuto a okno psaní řekne proč.',
  'help.mail.q4': 'Jak vytvořit, přejmenovat nebo odstranit složku?',
  'help.mail.a4':
    'Pod seznamem složek vytvoří „Nová složka“ novou složku; „Další akce“ umožní po potvrzení přejmenovat nebo odstranit vybranou složku.',
  'help.contacts.q1': 'Jak přidat kontakt do adresáře?',
  'help.contacts.a1':
    'V panelu Kontakty otevře „Nový kontakt“ vizitku; ze zprávy akce „Přidat do kontaktů“ převezme jméno a adresu odesílatele.',
  'help.agenda.q1': 'Jak vytvořit událost v kalendáři?',
  'help.agenda.a1':
    'V panelu Kalendář klikněte na časový úsek nebo na „Nová událost“; událost lze vytvořit i z otevřené zprávy.',
  'help.tasks.q1': 'Jak sledovat své úkoly a jejich termíny?',
  'help.tasks.a1':
    'Panel Úkoly zobrazuje vaše úkoly; každý může mít termín, prioritu a připomenutí. Úkoly po termínu se počítají na ikoně.',
  'help.notes.q1': 'Kde si dělat poznámky?',
  'help.notes.a1':
    'Panel Poznámky uchovává vaše poznámky uspořádané podle seznamů a synchronizuje je s vašimi zařízeními.',
  'help.feeds.q1': 'Jak sledovat zpravodajský kanál?',
  'help.feeds.a1':
    'V panelu Kanály vložte adresu https kanálu a zvolte „Sledovat“; nepřečtené články se počítají na ikoně.',
  'help.settings.q1': 'Kde upravit nastavení aplikace?',
  'help.settings.a1':
    'Ozubené kolo dole na liště otevře Nastavení: vzhled, zabezpečení, oznámení, účty, klávesové zkratky a asistent.',
  'help.settings.q2': 'Jak funguje offline úložiště?',
  'help.settings.a2':
    'Zprávy jsou na pracovní stanici uloženy šifrovaně; doba uchování offline se nastavuje v Nastavení > Úložiště.',
  'help.settings.q3': 'Jak přidat schránku IMAP?',
  'help.settings.a3':
    'Nastavení > Účty > Přidat: zadejte adresu, uživatelské jméno a heslo; servery IMAP a SMTP se vyhledají, pokud je to možné.',
  'help.settings.q4': 'Jak přenést účet na jiné zařízení?',
  'help.settings.a4':
    'Z účtu výrobce propojte nové zařízení pomocí zobrazeného kódu nebo QR kódu a poté potvrďte přihlášení v prohlížeči.',
  'help.lomerand.q1': 'Jak převést starou poštovní službu?',
  'help.lomerand.a1':
    'Sekce Migrace v nastavení kopíruje zprávy, kalendáře a kontakty ze staré schránky a vede protokol každého průchodu.',
  'help.addons.q1': 'Jak nainstalovat modul?',
  'help.addons.a1':
    'Panel Moduly zobrazuje katalog; každý podepsaný modul před zapnutím uvádí požadovaná oprávnění.',
  'help.addons.q2': 'Jak odebrat modulu oprávnění?',
  'help.addons.a2':
    'V podrobnostech modulu odeberte oprávnění nebo modul vypněte; „Odvolat vše“ odebere všechna oprávnění.',
  'help.validation.q1': 'Jak schvalovat lékařské zprávy přijaté zabezpečenou zdravotnickou poštou?',
  'help.validation.a1':
    'Čekající lékařské zprávy se zobrazují v panelu Schvalování spolu s důvodem čekání; každou schvalte nebo zamítněte.',
};
