export const accounts = {
  'agent.error.internal': 'A helyi levelezőszolgáltatás hibába ütközött.',
  'agent.error.stopped': 'A helyi levelezőszolgáltatás leállt.',
  'agent.error.unavailable': 'A helyi levelezőszolgáltatás nem indult el.',
  'agent.error.writeFailed': 'A helyi levelezőszolgáltatás már nem fogad kéréseket.',
  'agent.error.timeout': 'A helyi levelezőszolgáltatás nem válaszolt időben.',
  'agent.error.unknownMethod': 'A helyi levelezőszolgáltatás nem kínálja ezt a funkciót.',
  'agent.error.requestTooLong': 'A kérés túl nagy: a mellékletek túl nagyok.',
  'agent.error.notProvisionable':
    'Ez a fiók nem adható át a PRAVELON-nak: a beállításai hiányosak.',
  'agent.error.folderNotFound':
    'Ez a mappa már nem létezik a kiszolgálón: ott törölték vagy átnevezték.',
  'agent.error.localFolderNotFound':
    'Ez a mappa már nincs benne a számítógépen tárolt másolatban. Próbálja újra a következő szinkronizálás után.',
  'agent.error.sourceUnavailableOffline':
    'Az üzenet forrása nincs tárolva ezen a számítógépen, és offline nem tölthető le.',
  'agent.error.bodyUnavailableOffline':
    'Az üzenet tartalma nincs tárolva ezen a számítógépen, és offline nem tölthető le: a melléklet nem nyitható meg.',
  'agent.error.attachmentNotFound': 'Ez a melléklet nem található az üzenetben.',
  'agent.error.connectionLost':
    'A levelezőkiszolgálóval való kapcsolat megszakadt a művelet közben, és nem sikerült helyreállítani. Próbálja újra egy pillanat múlva.',
  'agent.error.serverSlow':
    'A levelezőkiszolgáló túl lassan válaszol: a művelet megszakadt. Próbálja újra később.',
  'agent.error.serverAnswerTooLarge':
    'A levelezőkiszolgáló túl nagy, nem olvasható választ küldött: a művelet megszakadt.',
  'agent.error.accountOffline':
    'A levelezőkiszolgáló nem érhető el: csak az ezen a számítógépen már tárolt levelek érhetők el.',
  'agent.error.oauthProviderUnreachable':
    'A bejelentkezési szolgáltató nem érhető el. Ellenőrizze a hálózati kapcsolatot, és próbálja újra.',
  'agent.error.oauthProviderUnavailable':
    'A bejelentkezési szolgáltató jelenleg nem működik. Próbálja újra később.',
  'agent.error.oauthRecordInvalid':
    'A postafiókhoz mentett bejelentkezés már nem használható: csatlakoztassa újra a postafiókot.',
  'agent.error.diskFull':
    'Megtelt a lemez: szabadítson fel helyet a lemezen (ürítse ki a kukát, törölje a nagy fájlokat), majd próbálja újra.',
  'agent.error.keyringLocked':
    'Nincs megőrizve: a kulcstartó zárolva van. Oldja fel a rendszer kulcstartóját, majd válassza az „Újra” gombot a sávban; addig semmi sem kerül mentésre.',
  'agent.error.storesShut':
    'Nincs megőrizve: a mentett adatai zárva maradnak, mert a jelszótár sérült (lásd a sávot).',
  'agent.error.localPortTaken':
    'Egy másik program foglalja a bővítmény szolgáltatása által használt helyi portot: semmit sem küldtünk neki.',
  'accounts.localAgent.unavailable':
    'A helyi levelezőszolgáltatás nem indult el: valódi postafiókjai nem érhetők el, és semmi nem kerül elküldésre. Indítsa újra a VOLDRANE-t; ha az üzenet ismét megjelenik, a telepítést ellenőrizni kell.',
  'accounts.refused.notice':
    'A kiszolgáló elutasította a jelszót: {accounts}. Adja meg az újat, hogy ismét fogadhasson és küldhessen leveleket.',
  'accounts.refused.action': 'Új jelszó megadása',
  'accounts.offline.nextTry': 'Következő automatikus próbálkozás: {time}.',
  'accounts.offline.notice':
    'Nincs kapcsolat: {accounts}. A már szinkronizált levelek továbbra is olvashatók; küldései és műveletei a kapcsolat automatikus helyreállásakor indulnak el.',
  'accounts.mailto.noMailbox':
    'Egy mailto: hivatkozás várakozik: először adjon hozzá egy postafiókot, utána megnyílik az üzenet.',
  'accounts.mailto.editorBusy':
    'Egy mailto: hivatkozás várakozik: az üzenete megnyílik, amint az éppen írt üzenetet elküldi vagy bezárja.',
  'accounts.keyStore.file':
    'Ezen a számítógépen egyetlen rendszerkulcstartó (Secret Service szolgáltatás) sem válaszol: az adatait titkosító kulcs egy csak Ön által olvasható fájlban van tárolva. Telepítse a gnome-keyringet (vagy más Secret Service szolgáltatást, például a KeePassXC-t), majd indítsa újra a VOLDRANE-t: a kulcs oda kerül, a fájl pedig törlődik.',
  'accounts.keyStore.memory':
    'Egyetlen rendszerkulcstartó (Secret Service szolgáltatás) sem válaszol, és a mentett adatai kulcsa nem található: semmi, amit most tesz, nem marad meg bezáráskor. Telepítse vagy indítsa el a gnome-keyringet (vagy más Secret Service szolgáltatást), majd indítsa újra a VOLDRANE-t.',
  'accounts.keyStore.fileLocked':
    'A rendszer kulcstartója zárolva van: az adatait titkosító kulcs egy csak Ön által olvasható fájlban marad. Oldja fel a kulcstartót, majd próbálja újra: a kulcs átkerül bele, a fájl pedig törlődik.',
  'accounts.keyStore.fileNoKeyring':
    'Ezen a számítógépen még nem jött létre kulcstartó, vagy a létrehozó ablakot megszakították: az adatait titkosító kulcs egy csak Ön által olvasható fájlban van. Hozza létre a kulcstartót (vagy oldja fel), amikor a rendszer kéri, majd próbálja újra: a kulcs átkerül bele, a fájl pedig törlődik.',
  'accounts.keyStore.fileRefused':
    'A rendszer kulcstartója válaszolt, de nem volt hajlandó megőrizni az adatait titkosító kulcsot: az egy csak Ön által olvasható fájlban marad. Ellenőrizze, hogy a kulcstartó fogad-e új elemeket (lehet csak olvasható vagy megtelt), majd próbálja újra: a kulcs átkerül bele, a fájl pedig törlődik.',
  'accounts.keyStore.locked':
    'A rendszer kulcstartója zárolva van, vagy nem adja ki a mentett adatai kulcsát: azok épek, de zárva maradnak, és semmi, amit most tesz, nem marad meg. Oldja fel a kulcstartót, majd próbálja újra.',
  'accounts.keyStore.noKeyring':
    'Ezen a számítógépen nincs nyitott kulcstartó, vagy a létrehozó ablakot megszakították: a mentett adatai kulcsa nem található. Azok épek, de zárva maradnak, és semmi, amit most tesz, nem marad meg. Hozza létre vagy oldja fel a kulcsot őrző kulcstartót, majd próbálja újra.',
  'accounts.keyStore.retry': 'Újra',
  'accounts.storesSetAside':
    'Egyes mentett adatok olvashatatlanok voltak: a VOLDRANE nélkülük, üresen indult el. Megőrzött sérült másolatok: {stores}.',
  'accounts.cacheSetAside':
    'A(z) {account} levelezésének offline másolata olvashatatlan volt: félretettük, és a leveleket újra beolvassuk a kiszolgálóról. Megőrzött sérült másolat: {aside}.',
  'accounts.storesShut':
    'A jelszótár sérült: {file}. Változatlanul marad, és a VOLDRANE a mentett adatai nélkül indult el: semmi, amit most tesz, nem marad meg. Őrizze meg ezt a fájlt, és forduljon a támogatáshoz.',
  'accounts.connectError': 'Nem sikerült kapcsolódni a fiókhoz ({account}): {reason}',
  'accounts.setup.title': 'Adja hozzá első postafiókját',
  'accounts.setup.message':
    'Ezen a számítógépen még nincs beállítva postafiók. Adjon hozzá egy MSSanté-postafiókot vagy más levelezőfiókot a beállításokban.',
  'accounts.setup.open': 'Postafiók hozzáadása',
  'accounts.demo.name': 'Bemutató fiók',
  'accounts.demo.notice':
    'Bemutató mód: a helyi szolgáltatás nem érhető el. A megjelenített üzenetek a memóriában tárolt példák; semmi nem kerül mentésre vagy elküldésre.',
};
export const pending = {
  'accounts.pending.title': 'Kiszolgálóra váró műveletek ({count})',
  'accounts.pending.send': 'Küldés: „{subject}”',
  'accounts.pending.move': 'Áthelyezés: „{subject}”',
  'accounts.pending.delete': 'Törlés: „{subject}”',
  'accounts.pending.flags': 'Megjelölés: „{subject}”',
  'accounts.pending.receipt': 'Olvasási visszaigazolás: „{subject}”',
  'accounts.pending.noSubject': '(nincs tárgy)',
  'accounts.pending.recipientsRefused': 'A kiszolgáló által elutasított címzettek: {addresses}',
  'accounts.pending.serverUnreachable':
    'A küldő kiszolgáló nem érhető el: az üzenet magától elmegy, amint a kiszolgáló válaszol.',
  'accounts.pending.retry': 'Újra',
  'accounts.pending.discard': 'Elvetés',
  'accounts.pending.discardWarning':
    'Ez a művelet soha nem jut el a kiszolgálóra: az üzenet vagy a módosítás elvész.',
  'accounts.pending.discardConfirm': 'Elvetés megerősítése',
  'accounts.pending.keep': 'Megtartás',
  'accounts.pending.lostSend':
    'Egy küldésre váró üzenet elveszhetett: a fiók helyi gyorsítótára megsérült, és nem sikerült beolvasni. Ellenőrizze az elküldött elemeket, és szükség esetén küldje el újra az üzenetet.',
  'accounts.pending.lostSendRead': 'Értem',
};
