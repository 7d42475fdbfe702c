export const accounts = {
  'agent.error.internal': 'Místní poštovní služba narazila na chybu.',
  'agent.error.stopped': 'Místní poštovní služba se zastavila.',
  'agent.error.unavailable': 'Místní poštovní služba se nespustila.',
  'agent.error.writeFailed': 'Místní poštovní služba již nepřijímá požadavky.',
  'agent.error.timeout': 'Místní poštovní služba neodpověděla včas.',
  'agent.error.unknownMethod': 'Místní poštovní služba tuto funkci nenabízí.',
  'agent.error.requestTooLong': 'Požadavek je příliš velký: přílohy jsou příliš objemné.',
  'agent.error.notProvisionable':
    'Tento účet nelze předat službě PRAVELON: jeho nastavení je neúplné.',
  'agent.error.folderNotFound':
    'Tato složka už na serveru neexistuje: byla tam smazána nebo přejmenována.',
  'agent.error.localFolderNotFound':
    'Tato složka už není v kopii uložené v tomto počítači. Zkuste to znovu po příští synchronizaci.',
  'agent.error.sourceUnavailableOffline':
    'Zdroj této zprávy není uložen v tomto počítači a offline jej nelze stáhnout.',
  'agent.error.bodyUnavailableOffline':
    'Obsah této zprávy není uložen v tomto počítači a offline jej nelze stáhnout: přílohu nelze otevřít.',
  'agent.error.attachmentNotFound': 'Tuto přílohu nelze ve zprávě najít.',
  'agent.error.connectionLost':
    'Spojení s poštovním serverem se během operace přerušilo a nepodařilo se je obnovit. Zkuste to za chvíli znovu.',
  'agent.error.serverSlow':
    'Poštovní server odpovídá příliš pomalu: operace byla přerušena. Zkuste to později.',
  'agent.error.serverAnswerTooLarge':
    'Poštovní server poslal odpověď příliš velkou na přečtení: operace byla přerušena.',
  'agent.error.accountOffline':
    'Poštovní server není dostupný: k dispozici je jen pošta již uložená v tomto počítači.',
  'agent.error.oauthProviderUnreachable':
    'Poskytovatel přihlášení je nedostupný. Zkontrolujte připojení k síti a zkuste to znovu.',
  'agent.error.oauthProviderUnavailable':
    'Poskytovatel přihlášení je momentálně mimo provoz. Zkuste to později.',
  'agent.error.oauthRecordInvalid':
    'Přihlášení uložené pro tuto schránku už nelze použít: připojte schránku znovu.',
  'agent.error.diskFull':
    'Disk je plný: uvolněte místo na disku (vysypte koš, odstraňte velké soubory) a zkuste to znovu.',
  'agent.error.keyringLocked':
    'Neuloženo: klíčenka je zamčená. Odemkněte systémovou klíčenku a v liště zvolte „Zkusit znovu“; do té doby se nic neukládá.',
  'agent.error.storesShut':
    'Neuloženo: vaše uložená data zůstávají zavřená, protože úložiště hesel je poškozené (viz lišta).',
  'agent.error.localPortTaken':
    'Jiný program drží místní port, který používá služba tohoto doplňku: nic mu nebylo odesláno.',
  'accounts.localAgent.unavailable':
    'Místní poštovní služba se nespustila: vaše skutečné schránky nejsou dostupné a nic se neodesílá. Restartujte VOLDRANE; pokud se zpráva objeví znovu, je nutné zkontrolovat instalaci.',
  'accounts.refused.notice':
    'Server odmítl heslo: {accounts}. Zadejte nové, abyste znovu mohli přijímat a odesílat poštu.',
  'accounts.refused.action': 'Zadat nové heslo',
  'accounts.offline.nextTry': 'Další automatický pokus v {time}.',
  'accounts.offline.notice':
    'Offline: {accounts}. Již synchronizovaná pošta zůstává dostupná; vaše zprávy a akce se odešlou, jakmile se spojení automaticky obnoví.',
  'accounts.mailto.noMailbox':
    'Odkaz mailto: čeká: nejprve přidejte poštovní schránku, pak se zpráva otevře.',
  'accounts.mailto.editorBusy':
    'Odkaz mailto: čeká: jeho zpráva se otevře, jakmile bude rozepsaná zpráva odeslána nebo zavřena.',
  'accounts.keyStore.file':
    'Na tomto počítači neodpovídá žádná systémová klíčenka (služba Secret Service): klíč šifrující vaše data je uložen v souboru, který můžete číst jen vy. Nainstalujte gnome-keyring (nebo jinou službu Secret Service, například KeePassXC) a restartujte VOLDRANE: klíč se do ní přesune a soubor bude smazán.',
  'accounts.keyStore.memory':
    'Žádná systémová klíčenka (služba Secret Service) neodpovídá a klíč k vašim uloženým datům nelze najít: nic z toho, co nyní uděláte, se po zavření nezachová. Nainstalujte nebo spusťte gnome-keyring (nebo jinou službu Secret Service) a restartujte VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Systémová klíčenka je zamčená: klíč, který šifruje vaše data, zůstává v souboru, který můžete číst jen vy. Odemkněte klíčenku a zkuste to znovu: klíč se do ní přesune a soubor se smaže.',
  'accounts.keyStore.fileNoKeyring':
    'Na tomto počítači zatím není vytvořena žádná klíčenka, nebo bylo okno pro její vytvoření zrušeno: klíč, který šifruje vaše data, je uložen v souboru, který můžete číst jen vy. Vytvořte klíčenku (nebo ji odemkněte), až o to systém požádá, a zkuste to znovu: klíč se do ní přesune a soubor se smaže.',
  'accounts.keyStore.fileRefused':
    'Systémová klíčenka odpověděla, ale odmítla uložit klíč, který šifruje vaše data: zůstává v souboru, který můžete číst jen vy. Ověřte, že klíčenka přijímá nové položky (může být jen pro čtení nebo plná), a zkuste to znovu: klíč se do ní přesune a soubor se smaže.',
  'accounts.keyStore.locked':
    'Systémová klíčenka je zamčená nebo nevydá klíč vašich uložených dat: zůstávají neporušená, ale zavřená, a nic z toho, co teď uděláte, se neuloží. Odemkněte klíčenku a zkuste to znovu.',
  'accounts.keyStore.noKeyring':
    'Na tomto počítači není otevřena žádná klíčenka, nebo bylo okno pro její vytvoření zrušeno: klíč vašich uložených dat nelze najít. Zůstávají neporušená, ale zavřená, a nic z toho, co teď uděláte, se neuloží. Vytvořte nebo odemkněte klíčenku, která tento klíč uchovává, a zkuste to znovu.',
  'accounts.keyStore.retry': 'Zkusit znovu',
  'accounts.storesSetAside':
    'Některá uložená data byla nečitelná: VOLDRANE se spustil bez nich, prázdný. Poškozené kopie uchovány: {stores}.',
  'accounts.cacheSetAside':
    'Offline kopie pošty účtu {account} byla nečitelná: byla odložena stranou a pošta se znovu načítá ze serveru. Poškozená kopie uchována: {aside}.',
  'accounts.storesShut':
    'Úložiště hesel je poškozené: {file}. Zůstává beze změny a VOLDRANE se spustil bez vašich uložených dat: nic z toho, co teď uděláte, se neuloží. Uschovejte tento soubor a obraťte se na podporu.',
  'accounts.connectError': 'Nelze se připojit k {account}: {reason}',
  'accounts.setup.title': 'Přidejte svou první schránku',
  'accounts.setup.message':
    'Na tomto počítači zatím není nastavena žádná poštovní schránka. Přidejte schránku MSSanté nebo jiný poštovní účet v nastavení.',
  'accounts.setup.open': 'Přidat schránku',
  'accounts.demo.name': 'Ukázkový účet',
  'accounts.demo.notice':
    'Ukázkový režim: místní služba není dostupná. Zobrazené zprávy jsou příklady uložené v paměti; nic se neukládá ani neodesílá.',
};

export const pending = {
  'accounts.pending.title': 'Akce čekající na server ({count})',
  'accounts.pending.send': 'Odesílání „{subject}“',
  'accounts.pending.move': 'Přesun „{subject}“',
  'accounts.pending.delete': 'Odstranění „{subject}“',
  'accounts.pending.flags': 'Označení „{subject}“',
  'accounts.pending.receipt': 'Potvrzení o přečtení pro „{subject}“',
  'accounts.pending.noSubject': '(bez předmětu)',
  'accounts.pending.recipientsRefused': 'Příjemci odmítnutí serverem: {addresses}',
  'accounts.pending.serverUnreachable':
    'Server pro odesílání je nedostupný: zpráva odejde sama, jakmile server odpoví.',
  'accounts.pending.retry': 'Zkusit znovu',
  'accounts.pending.discard': 'Vzdát se',
  'accounts.pending.discardWarning':
    'Tato akce se na server nikdy nedostane: zpráva nebo změna bude ztracena.',
  'accounts.pending.discardConfirm': 'Potvrdit vzdání se',
  'accounts.pending.keep': 'Ponechat',
  'accounts.pending.lostSend':
    'Zpráva čekající na odeslání se mohla ztratit: místní mezipaměť tohoto účtu byla poškozená a nešlo ji přečíst. Zkontrolujte odeslané položky a v případě potřeby zprávu odešlete znovu.',
  'accounts.pending.lostSendRead': 'Rozumím',
};
