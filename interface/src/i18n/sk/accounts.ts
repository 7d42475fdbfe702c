export const accounts = {
  'agent.error.internal': 'Miestna poštová služba narazila na chybu.',
  'agent.error.stopped': 'Miestna poštová služba sa zastavila.',
  'agent.error.unavailable': 'Miestna poštová služba sa nespustila.',
  'agent.error.writeFailed': 'Miestna poštová služba už neprijíma požiadavky.',
  'agent.error.timeout': 'Miestna poštová služba neodpovedala včas.',
  'agent.error.unknownMethod': 'Miestna poštová služba túto funkciu neponúka.',
  'agent.error.requestTooLong': 'Požiadavka je príliš veľká: prílohy sú príliš objemné.',
  'agent.error.notProvisionable':
    'Tento účet nemožno odovzdať službe PRAVELON: jeho nastavenia sú neúplné.',
  'agent.error.folderNotFound':
    'Tento priečinok už na serveri neexistuje: bol tam odstránený alebo premenovaný.',
  'agent.error.localFolderNotFound':
    'Tento priečinok už nie je v kópii uloženej v tomto počítači. Skúste to znova po ďalšej synchronizácii.',
  'agent.error.sourceUnavailableOffline':
    'Zdroj tejto správy nie je uložený v tomto počítači a offline ho nemožno stiahnuť.',
  'agent.error.bodyUnavailableOffline':
    'Obsah tejto správy nie je uložený v tomto počítači a offline ho nemožno stiahnuť: prílohu nemožno otvoriť.',
  'agent.error.attachmentNotFound': 'Túto prílohu v správe nemožno nájsť.',
  'agent.error.connectionLost':
    'Spojenie s poštovým serverom sa počas operácie prerušilo a nepodarilo sa ho obnoviť. Skúste to o chvíľu znova.',
  'agent.error.serverSlow':
    'Poštový server odpovedá príliš pomaly: operácia bola prerušená. Skúste to neskôr.',
  'agent.error.serverAnswerTooLarge':
    'Poštový server poslal odpoveď príliš veľkú na prečítanie: operácia bola prerušená.',
  'agent.error.accountOffline':
    'Poštový server nie je dostupný: k dispozícii je len pošta už uložená v tomto počítači.',
  'agent.error.oauthProviderUnreachable':
    'Poskytovateľ prihlásenia je nedostupný. Skontrolujte sieťové pripojenie a skúste to znova.',
  'agent.error.oauthProviderUnavailable':
    'Poskytovateľ prihlásenia momentálne nefunguje. Skúste to neskôr.',
  'agent.error.oauthRecordInvalid':
    'Prihlásenie uložené pre túto schránku už nemožno použiť: pripojte schránku znova.',
  'agent.error.diskFull':
    'Disk je plný: uvoľnite miesto na disku (vyprázdnite kôš, odstráňte veľké súbory) a skúste to znova.',
  'agent.error.keyringLocked':
    'Neuložené: kľúčenka je zamknutá. Odomknite systémovú kľúčenku a na lište zvoľte „Skúsiť znova“; dovtedy sa nič neukladá.',
  'agent.error.storesShut':
    'Neuložené: vaše uložené údaje zostávajú zatvorené, pretože úložisko hesiel je poškodené (pozrite lištu).',
  'agent.error.localPortTaken':
    'Iný program drží lokálny port, ktorý používa služba tohto doplnku: nič mu nebolo odoslané.',
  'accounts.localAgent.unavailable':
    'Lokálna poštová služba sa nespustila: vaše skutočné schránky nie sú dostupné a nič sa neodosiela. Reštartujte VOLDRANE; ak sa správa objaví znova, je potrebné skontrolovať inštaláciu.',
  'accounts.refused.notice':
    'Server odmietol heslo: {accounts}. Zadajte nové, aby ste znova mohli prijímať a odosielať poštu.',
  'accounts.refused.action': 'Zadať nové heslo',
  'accounts.offline.nextTry': 'Ďalší automatický pokus o {time}.',
  'accounts.offline.notice':
    'Offline: {accounts}. Už synchronizovaná pošta zostáva dostupná; vaše správy a akcie sa odošlú, hneď ako sa spojenie automaticky obnoví.',
  'accounts.mailto.noMailbox':
    'Odkaz mailto: čaká: najprv pridajte poštovú schránku, potom sa správa otvorí.',
  'accounts.mailto.editorBusy':
    'Odkaz mailto: čaká: jeho správa sa otvorí, hneď ako bude rozpísaná správa odoslaná alebo zatvorená.',
  'accounts.keyStore.file':
    'Na tomto počítači neodpovedá žiadna systémová kľúčenka (služba Secret Service): kľúč šifrujúci vaše údaje je uložený v súbore, ktorý môžete čítať iba vy. Nainštalujte gnome-keyring (alebo inú službu Secret Service, napríklad KeePassXC) a reštartujte VOLDRANE: kľúč sa do nej presunie a súbor sa odstráni.',
  'accounts.keyStore.memory':
    'Žiadna systémová kľúčenka (služba Secret Service) neodpovedá a kľúč k vašim uloženým údajom sa nedá nájsť: nič z toho, čo teraz urobíte, sa po zatvorení nezachová. Nainštalujte alebo spustite gnome-keyring (alebo inú službu Secret Service) a reštartujte VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Systémová kľúčenka je zamknutá: kľúč, ktorý šifruje vaše údaje, zostáva v súbore, ktorý môžete čítať len vy. Odomknite kľúčenku a skúste to znova: kľúč sa do nej presunie a súbor sa vymaže.',
  'accounts.keyStore.fileNoKeyring':
    'Na tomto počítači ešte nie je vytvorená žiadna kľúčenka alebo bolo okno na jej vytvorenie zrušené: kľúč, ktorý šifruje vaše údaje, je uložený v súbore, ktorý môžete čítať len vy. Vytvorte kľúčenku (alebo ju odomknite), keď o to systém požiada, a skúste to znova: kľúč sa do nej presunie a súbor sa vymaže.',
  'accounts.keyStore.fileRefused':
    'Systémová kľúčenka odpovedala, ale odmietla uchovať kľúč, ktorý šifruje vaše údaje: zostáva v súbore, ktorý môžete čítať len vy. Overte, či kľúčenka prijíma nové položky (môže byť len na čítanie alebo plná), a skúste to znova: kľúč sa do nej presunie a súbor sa vymaže.',
  'accounts.keyStore.locked':
    'Systémová kľúčenka je zamknutá alebo nevydá kľúč vašich uložených údajov: zostávajú neporušené, ale zatvorené, a nič, čo teraz urobíte, sa neuloží. Odomknite kľúčenku a skúste to znova.',
  'accounts.keyStore.noKeyring':
    'Na tomto počítači nie je otvorená žiadna kľúčenka alebo bolo okno na jej vytvorenie zrušené: kľúč vašich uložených údajov sa nedá nájsť. Zostávajú neporušené, ale zatvorené, a nič, čo teraz urobíte, sa neuloží. Vytvorte alebo odomknite kľúčenku, v ktorej je tento kľúč, a skúste to znova.',
  'accounts.keyStore.retry': 'Skúsiť znova',
  'accounts.storesSetAside':
    'Niektoré uložené údaje boli nečitateľné: VOLDRANE sa spustil bez nich, prázdny. Poškodené kópie uchované: {stores}.',
  'accounts.cacheSetAside':
    'Offline kópia pošty účtu {account} bola nečitateľná: bola odložená bokom a pošta sa znova načítava zo servera. Poškodená kópia uchovaná: {aside}.',
  'accounts.storesShut':
    'Úložisko hesiel je poškodené: {file}. Zostáva bez zmeny a VOLDRANE sa spustil bez vašich uložených údajov: nič, čo teraz urobíte, sa neuloží. Uschovajte tento súbor a obráťte sa na podporu.',
  'accounts.connectError': 'Nedá sa pripojiť k {account}: {reason}',
  'accounts.setup.title': 'Pridajte svoju prvú schránku',
  'accounts.setup.message':
    'Na tomto počítači zatiaľ nie je nastavená žiadna poštová schránka. Pridajte schránku MSSanté alebo iný poštový účet v nastaveniach.',
  'accounts.setup.open': 'Pridať schránku',
  'accounts.demo.name': 'Ukážkový účet',
  'accounts.demo.notice':
    'Ukážkový režim: lokálna služba nie je dostupná. Zobrazené správy sú príklady uložené v pamäti; nič sa neukladá ani neodosiela.',
};

export const pending = {
  'accounts.pending.title': 'Akcie čakajúce na server ({count})',
  'accounts.pending.send': 'Odosielanie „{subject}“',
  'accounts.pending.move': 'Presun „{subject}“',
  'accounts.pending.delete': 'Odstránenie „{subject}“',
  'accounts.pending.flags': 'Označenie „{subject}“',
  'accounts.pending.receipt': 'Potvrdenie o prečítaní pre „{subject}“',
  'accounts.pending.noSubject': '(bez predmetu)',
  'accounts.pending.recipientsRefused': 'Príjemcovia odmietnutí serverom: {addresses}',
  'accounts.pending.serverUnreachable':
    'Server na odosielanie je nedostupný: správa odíde sama, hneď ako server odpovie.',
  'accounts.pending.retry': 'Skúsiť znova',
  'accounts.pending.discard': 'Vzdať sa',
  'accounts.pending.discardWarning':
    'Táto akcia sa na server nikdy nedostane: správa alebo zmena sa stratí.',
  'accounts.pending.discardConfirm': 'Potvrdiť vzdanie sa',
  'accounts.pending.keep': 'Ponechať',
  'accounts.pending.lostSend':
    'Správa čakajúca na odoslanie sa mohla stratiť: lokálna vyrovnávacia pamäť tohto účtu bola poškodená a nedala sa prečítať. Skontrolujte odoslané položky a v prípade potreby správu odošlite znova.',
  'accounts.pending.lostSendRead': 'Rozumiem',
};
