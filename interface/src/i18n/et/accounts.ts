export const accounts = {
  'agent.error.internal': 'Kohalikus postiteenuses tekkis tõrge.',
  'agent.error.stopped': 'Kohalik postiteenus on peatunud.',
  'agent.error.unavailable': 'Kohalik postiteenus ei käivitunud.',
  'agent.error.writeFailed': 'Kohalik postiteenus ei võta enam päringuid vastu.',
  'agent.error.timeout': 'Kohalik postiteenus ei vastanud õigel ajal.',
  'agent.error.unknownMethod': 'Kohalik postiteenus ei paku seda funktsiooni.',
  'agent.error.requestTooLong': 'Päring on liiga suur: manused on liiga mahukad.',
  'agent.error.notProvisionable':
    'Seda kontot ei saa PRAVELONile üle anda: selle seaded on puudulikud.',
  'agent.error.folderNotFound':
    'Seda kausta pole serveris enam: see on seal kustutatud või ümber nimetatud.',
  'agent.error.localFolderNotFound':
    'Seda kausta pole enam selles arvutis hoitavas koopias. Proovige uuesti pärast järgmist sünkroonimist.',
  'agent.error.sourceUnavailableOffline':
    'Selle kirja lähteteksti selles arvutis ei hoita ja seda ei saa võrguühenduseta alla laadida.',
  'agent.error.bodyUnavailableOffline':
    'Selle kirja sisu selles arvutis ei hoita ja seda ei saa võrguühenduseta alla laadida: manust ei saa avada.',
  'agent.error.attachmentNotFound': 'Seda manust kirjast ei leitud.',
  'agent.error.connectionLost':
    'Ühendus meiliserveriga katkes toimingu ajal ja seda ei õnnestunud taastada. Proovige hetke pärast uuesti.',
  'agent.error.serverSlow':
    'Meiliserver vastab liiga aeglaselt: toiming katkestati. Proovige hiljem uuesti.',
  'agent.error.serverAnswerTooLarge':
    'Meiliserver saatis liiga suure vastuse, mida ei saa lugeda: toiming katkestati.',
  'agent.error.accountOffline':
    'Meiliserveriga ei saa ühendust: saadaval on ainult sellesse arvutisse juba salvestatud kirjad.',
  'agent.error.oauthProviderUnreachable':
    'Sisselogimise teenusepakkujaga ei saa ühendust. Kontrollige võrguühendust ja proovige uuesti.',
  'agent.error.oauthProviderUnavailable':
    'Sisselogimise teenusepakkuja pole praegu saadaval. Proovige hiljem uuesti.',
  'agent.error.oauthRecordInvalid':
    'Selle postkasti salvestatud sisselogimist ei saa enam kasutada: ühendage postkast uuesti.',
  'agent.error.diskFull':
    'Ketas on täis: vabastage kettal ruumi (tühjendage prügikast, kustutage suured failid) ja proovige siis uuesti.',
  'agent.error.keyringLocked':
    'Ei säilitatud: võtmehoidja on lukus. Avage süsteemi võtmehoidja ja valige ribal „Proovi uuesti“; seni ei salvestata midagi.',
  'agent.error.storesShut':
    'Ei säilitatud: teie salvestatud andmed jäävad suletuks, sest paroolihoidla on kahjustatud (vt riba).',
  'agent.error.localPortTaken':
    'Teine programm hoiab kohalikku porti, mida selle lisandmooduli teenus kasutab: sellele ei saadetud midagi.',
  'accounts.localAgent.unavailable':
    'Kohalik postiteenus ei käivitunud: teie tegelikud postkastid pole kättesaadavad ja midagi ei saadeta. Käivitage VOLDRANE uuesti; kui teade kordub, tuleb paigaldust kontrollida.',
  'accounts.refused.notice':
    'Server lükkas parooli tagasi: {accounts}. Sisestage uus parool, et taas posti vastu võtta ja saata.',
  'accounts.refused.action': 'Sisesta uus parool',
  'accounts.offline.nextTry': 'Järgmine automaatne katse kell {time}.',
  'accounts.offline.notice':
    'Võrguühenduseta: {accounts}. Juba sünkroonitud post on loetav; teie saadetised ja toimingud lähevad teele kohe, kui ühendus automaatselt taastub.',
  'accounts.mailto.noMailbox': 'mailto:-link ootab: lisage esmalt postkast, siis avaneb kiri.',
  'accounts.mailto.editorBusy':
    'Link mailto: ootab: selle kiri avaneb, kui praegu kirjutatav kiri on saadetud või suletud.',
  'accounts.keyStore.file':
    'Ükski süsteemi võtmehoidja (Secret Service) ei vasta selles tööjaamas: teie andmeid krüptiv võti on failis, mida saate lugeda ainult teie. Paigaldage gnome-keyring (või mõni muu Secret Service, näiteks KeePassXC) ja käivitage VOLDRANE uuesti: võti viiakse sinna ja fail kustutatakse.',
  'accounts.keyStore.memory':
    'Ükski süsteemi võtmehoidja (Secret Service) ei vasta ja teie salvestatud andmete võtit ei leita: midagi, mida praegu teete, ei säilitata sulgemisel. Paigaldage või käivitage gnome-keyring (või mõni muu Secret Service) ja käivitage VOLDRANE uuesti.',
  'accounts.keyStore.fileLocked':
    'Süsteemi võtmehoidja on lukus: teie andmeid krüpteeriv võti jääb faili, mida saate lugeda ainult teie. Avage võtmehoidja ja proovige uuesti: võti viiakse sinna ja fail kustutatakse.',
  'accounts.keyStore.fileNoKeyring':
    'Selles arvutis pole veel võtmehoidjat loodud või selle loomise aken tühistati: teie andmeid krüpteerivat võtit hoitakse failis, mida saate lugeda ainult teie. Looge võtmehoidja (või avage see), kui süsteem seda küsib, ja proovige uuesti: võti viiakse sinna ja fail kustutatakse.',
  'accounts.keyStore.fileRefused':
    'Süsteemi võtmehoidja vastas, kuid keeldus teie andmeid krüpteerivat võtit hoidmast: see jääb faili, mida saate lugeda ainult teie. Kontrollige, kas võtmehoidja võtab vastu uusi kirjeid (see võib olla kirjutuskaitstud või täis), ja proovige uuesti: võti viiakse sinna ja fail kustutatakse.',
  'accounts.keyStore.locked':
    'Süsteemi võtmehoidja on lukus või ei anna teie salvestatud andmete võtit: andmed jäävad puutumata, kuid suletuks, ja midagi, mida praegu teete, ei säilitata. Avage võtmehoidja ja proovige uuesti.',
  'accounts.keyStore.noKeyring':
    'Selles arvutis pole ühtegi võtmehoidjat avatud või selle loomise aken tühistati: teie salvestatud andmete võtit ei leita. Andmed jäävad puutumata, kuid suletuks, ja midagi, mida praegu teete, ei säilitata. Looge või avage võtmehoidja, milles see võti on, ja proovige uuesti.',
  'accounts.keyStore.retry': 'Proovi uuesti',
  'accounts.storesSetAside':
    'Osa salvestatud andmeid oli loetamatu: VOLDRANE käivitus ilma nendeta, tühjana. Kahjustatud koopiad säilitatud: {stores}.',
  'accounts.cacheSetAside':
    'Konto {account} kirjade võrguühenduseta koopia oli loetamatu: see pandi kõrvale ja kirjad loetakse serverist uuesti. Kahjustatud koopia säilitatud: {aside}.',
  'accounts.storesShut':
    'Paroolihoidla on kahjustatud: {file}. See jäetakse muutmata ja VOLDRANE käivitus ilma teie salvestatud andmeteta: midagi, mida praegu teete, ei säilitata. Hoidke see fail alles ja pöörduge toe poole.',
  'accounts.connectError': 'Ühendus kontoga {account} ebaõnnestus: {reason}',
  'accounts.setup.title': 'Lisage oma esimene postkast',
  'accounts.setup.message':
    'Selles tööjaamas pole veel ühtegi postkasti seadistatud. Lisage seadetes MSSanté postkast või muu e-posti konto.',
  'accounts.setup.open': 'Lisa postkast',
  'accounts.demo.name': 'Demokonto',
  'accounts.demo.notice':
    'Demorežiim: kohalik teenus pole kättesaadav. Kuvatud kirjad on mälus hoitavad näited; midagi ei salvestata ega saadeta.',
};

export const pending = {
  'accounts.pending.title': 'Serverit ootavad toimingud ({count})',
  'accounts.pending.send': 'Saatmine: „{subject}“',
  'accounts.pending.move': 'Teisaldamine: „{subject}“',
  'accounts.pending.delete': 'Kustutamine: „{subject}“',
  'accounts.pending.flags': 'Märgistamine: „{subject}“',
  'accounts.pending.receipt': 'Lugemiskinnitus: „{subject}“',
  'accounts.pending.noSubject': '(teemata)',
  'accounts.pending.recipientsRefused': 'Serveri tagasi lükatud adressaadid: {addresses}',
  'accounts.pending.serverUnreachable':
    'Saatmisserver pole kättesaadav: sõnum läheb teele iseenesest, kui server vastab.',
  'accounts.pending.retry': 'Proovi uuesti',
  'accounts.pending.discard': 'Loobu',
  'accounts.pending.discardWarning':
    'Seda toimingut ei tehta serveris kunagi: kiri või muudatus läheb kaotsi.',
  'accounts.pending.discardConfirm': 'Kinnita loobumine',
  'accounts.pending.keep': 'Säilita',
  'accounts.pending.lostSend':
    'Saatmist ootav sõnum võib olla kadunud: selle konto kohalik vahemälu oli kahjustatud ja seda ei saanud lugeda. Kontrollige saadetud üksusi ja saatke sõnum vajaduse korral uuesti.',
  'accounts.pending.lostSendRead': 'Sain aru',
};
