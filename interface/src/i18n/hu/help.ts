export const help = {
  'help.title': 'Súgó',
  'help.close': 'A súgó bezárása',
  'help.ask.label': 'Kérdése az alkalmazással kapcsolatban',
  'help.ask.submit': 'Kérdezés',
  'help.ask.unknown':
    'Nem tudom: a Voldrane dokumentációjában semmi sem válaszol erre a kérdésre. Íme, kihez fordulhat.',
  'help.ask.contact': 'Intézménye ügyfélszolgálatához, vagy a teljes útmutatóhoz (README.md).',
  'help.fallback.pending': 'Az írott súgóban nincs találat: a Hestramo a dokumentációban keres…',
  'help.fallback.unavailable': 'A Hestramo nem érhető el: csak a termék írott súgóját nézte át.',
  'help.fallback.disabled': 'A Hestramo nincs bekapcsolva: csak a termék írott súgóját nézte át.',
  'help.source': 'Forrás: {source}',
  'help.topics': 'Gyakori kérdések',
  'help.plan': 'Ezt megtehetem Ön helyett:',
  'help.mail.q1': 'Hogyan ismerhető fel egy csaló üzenet?',
  'help.mail.a1':
    'Ellenőrizze a feladó valódi címét, legyen óvatos a váratlan hivatkozásokkal és mellékletekkel, kétség esetén pedig használja az olvasópanel jelentés gombját.',
  'help.mail.q2': 'Hogyan kereshetek üzeneteket és hozhatok létre rendezési szabályokat?',
  'help.mail.a2':
    'Írja be a szavakat a lista keresőmezőjébe; a szabályok a Beállítások > Szabályok menüpontban hozhatók létre, és a beérkező üzeneteket a kiválasztott mappába helyezik.',
  'help.mail.q3': 'Hogyan titkosíthatok egy üzenetet végponttól végpontig?',
  'help.mail.a3':
    'Ez a munkaállomás nem ír alá és nem titkosít üzeneteket. Ha a „Titkosítás megkövetelése küldéskor” be van jelölve, a küldés elutasításra kerül, és a szerkesztőablak megmondja, miért.',
  'help.mail.q4': 'Hogyan hozhatok létre, nevezhetek át vagy törölhetek mappát?',
  'help.mail.a4':
    'A mappalista alatt az „Új mappa” létrehoz egyet; a „További műveletek” megerősítés után átnevezi vagy törli a kijelölt mappát.',
  'help.contacts.q1': 'Hogyan adhatok hozzá névjegyet a címjegyzékhez?',
  'help.contacts.a1':
    'A Névjegyek panelen az „Új névjegy” megnyitja az adatlapot; egy üzenetből a „Hozzáadás a névjegyekhez” művelet átveszi a feladó nevét és címét.',
  'help.agenda.q1': 'Hogyan hozhatok létre eseményt a naptárban?',
  'help.agenda.a1':
    'A Naptár panelen kattintson egy idősávra vagy az „Új esemény” gombra; esemény egy megnyitott üzenetből is létrehozható.',
  'help.tasks.q1': 'Hogyan követhetem a feladataimat és a határidőiket?',
  'help.tasks.a1':
    'A Feladatok panel felsorolja a feladatait; mindegyiknek lehet határideje, prioritása és emlékeztetője. A lejárt feladatok száma az ikonon látható.',
  'help.notes.q1': 'Hol készíthetek jegyzeteket?',
  'help.notes.a1':
    'A Jegyzetek panel listák szerint rendezve tárolja a jegyzeteit, és szinkronizálja őket az eszközeivel.',
  'help.feeds.q1': 'Hogyan követhetek egy hírcsatornát?',
  'help.feeds.a1':
    'A Hírcsatornák panelen illessze be a hírcsatorna https-címét, és válassza a „Követés” lehetőséget; az olvasatlan cikkek száma az ikonon látható.',
  'help.settings.q1': 'Hol állíthatom be az alkalmazást?',
  'help.settings.a1':
    'Az oldalsáv alján lévő fogaskerék megnyitja a Beállításokat: megjelenés, biztonság, értesítések, fiókok, billentyűparancsok és asszisztens.',
  'help.settings.q2': 'Hogyan működik a kapcsolat nélküli tárolás?',
  'help.settings.a2':
    'Az üzenetek titkosítva tárolódnak a munkaállomáson; a kapcsolat nélküli megőrzés időtartama a Beállítások > Tárolás menüpontban állítható be.',
  'help.settings.q3': 'Hogyan adhatok hozzá IMAP-postafiókot?',
  'help.settings.a3':
    'Beállítások > Fiókok > Hozzáadás: adja meg a címet, a felhasználónevet és a jelszót; az IMAP- és SMTP-kiszolgálókat lehetőség szerint automatikusan megkeresi.',
  'help.settings.q4': 'Hogyan vihetem át a fiókomat egy másik eszközre?',
  'help.settings.a4':
    'A gyártói fiókban kapcsolja össze az új eszközt a megjelenített kóddal vagy QR-kóddal, majd erősítse meg a bejelentkezést a böngészőben.',
  'help.lomerand.q1': 'Hogyan költöztethetek át egy régi levelezőszolgáltatást?',
  'help.lomerand.a1':
    'A beállítások Migráció szakasza átmásolja az üzeneteket, naptárakat és névjegyeket egy régi postafiókból, minden menetről naplót vezetve.',
  'help.addons.q1': 'Hogyan telepíthetek bővítményt?',
  'help.addons.a1':
    'A Bővítmények panel bemutatja a katalógust; minden aláírt bővítmény a bekapcsolása előtt felsorolja a kért engedélyeket.',
  'help.addons.q2': 'Hogyan vonhatom vissza egy bővítmény engedélyeit?',
  'help.addons.a2':
    'A bővítmény részleteinél vonjon vissza egy engedélyt, vagy kapcsolja ki a bővítményt; az „Összes visszavonása” mindet visszavonja.',
  'help.validation.q1':
    'Hogyan hagyhatom jóvá a biztonságos egészségügyi levelezésen érkezett leleteket?',
  'help.validation.a1':
    'A várakozó leletek a Jóváhagyás panelen jelennek meg a várakozás okával együtt; hagyja jóvá vagy utasítsa el mindegyiket.',
};
