import type { Pack } from './pack.ts';

export const hu: Pack = {
  boot: {
    agentUnreachable: 'Az ügynök nem érhető el: {message}',
    loadFailed: 'Ezt a nézetet nem sikerült betölteni: {message}',
  },
  auth: {
    title: 'Bejelentkezés szükséges',
    body: 'A PRAVELON tömöríti a levelezését: a folytatáshoz jelentkezzen be Zortak-azonosítójával.',
    button: 'Bejelentkezés Zortakkal',
    noAccount: 'Még nincs fiókja?',
    registerLink: 'Zortak-fiók létrehozása',
    workstation:
      'Nyissa meg a PRAVELON-t a számítógép levelezőprogramjából: ez az oldal csak annak hivatkozásával nyílik meg.',
    framed:
      'A bejelentkezés egy külön PRAVELON-lapon történik, nem a levelezőn belül: nyissa meg a http://127.0.0.1:7845 címet a böngészőben, jelentkezzen be, majd térjen vissza ide.',
  },
  accountAdd: {
    failedTitle: 'A postafiókot nem sikerült hozzáadni',
    title: 'Postafiók hozzáadása',
    repairTitle: 'Hitelesítő adatok javítása – {address}',
    body: 'A PRAVELON ezen a számítógépen tölti le a postafiók leveleit, és semmit nem küld: sem választ, sem üzenetet. A hitelesítő adatok ezen az eszközön maradnak.',
    operatorLabel: 'Postafiók típusa',
    operatorStandard: 'Szabványos postafiók',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Cím',
    passwordLabel: 'Alkalmazásjelszó',
    passwordHint:
      'A levelezése biztonsági beállításaiban hozható létre; nem feltétlenül azonos a szokásos jelszavával.',
    tokenLabel: 'Pro Santé Connect-token',
    tokenHint: 'CPS- vagy e-CPS-kártyás bejelentkezéssel szerezhető.',
    advanced: 'Speciális beállítások',
    hostLabel: 'IMAP-kiszolgáló',
    hostPlaceholder: 'automatikusan észlelve',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Titkosítás',
    secureAuto: 'Automatikus',
    secureYes: 'Igen (TLS)',
    secureNo: 'Nem (STARTTLS)',
    mailboxLabel: 'Mappa',
    submit: 'Tesztelés és csatlakozás',
    cancel: 'Mégse',
  },
  nav: {
    switchAccount: 'Fiókváltás (jelenlegi: {address})',
    resizeSidebar: 'A mappaoszlop átméretezése',
    resizeList: 'A lista átméretezése',
    settings: 'Beállítások',
    settingsUndeclared: 'Beállítások — a telepítés állapota soha nem lett bejelentve',
    publisher: 'Kiadó: CALWEND',
    noAccount: 'nincs fiók',
    skipToContent: 'Ugrás a tartalomra',
    unreadCount: {
      one: '{n} olvasatlan',
      other: '{n} olvasatlan',
    },
  },
  privacy: {
    localLabel: 'Helyi feldolgozás',
    localNote: 'Semmilyen adat nem hagyja el ezt az eszközt.',
    unencryptedLabel: 'Titkosítatlan tároló',
    unencryptedNote:
      'A letöltött üzenetek a tároló titkosítása nélkül maradnak ezen a számítógépen.',
  },
  releve: {
    pending: 'Első letöltés folyamatban…',
    lastAt: 'Levelek letöltve: {time}',
    failed: 'A levelek letöltése sikertelen',
    failedNote: 'Az áttekintés csak a már letöltött elemeket mutatja.',
    staleNote:
      'Még egyetlen letöltés sem sikerült — az áttekintés csak a tárolóban már meglévőket mutatja.',
    since: 'Ekkor óta: {date}',
    lastGood: 'Utolsó sikeres letöltés: {date}',
    neverGood: 'Még egyetlen letöltés sem sikerült',
    serverAnswer: 'A kiszolgáló válasza: {detail}',
    repair: 'Hitelesítő adatok javítása',
    problem: {
      auth: {
        title: 'A kiszolgáló elutasította a hitelesítő adatokat',
        action: 'Lehet, hogy az alkalmazásjelszó lejárt vagy visszavonták: adjon meg egy újat.',
      },
      tls: {
        title: 'Nem lehetséges biztonságos kapcsolat',
        action:
          'A kiszolgáló tanúsítványa vagy titkosítása nem elfogadható: ellenőrizze a kiszolgálót és a portot.',
      },
      quota: {
        title: 'A szolgáltató korlátozza a kapcsolatokat',
        action: 'Túl sok kapcsolat vagy elért kvóta: a következő letöltés magától újrapróbálkozik.',
      },
      mailbox: {
        title: 'A mappa nem található a kiszolgálón',
        action:
          'A letöltött mappa nem létezik (már): ellenőrizze a nevét a speciális beállításokban.',
      },
      network: {
        title: 'A levelezőkiszolgáló nem érhető el',
        action:
          'Ellenőrizze a számítógép internetkapcsolatát; a következő letöltés újrapróbálkozik.',
      },
      unknown: {
        title: 'A letöltés nem sikerült',
        action: 'Az okot nem sikerült megállapítani; a következő letöltés újrapróbálkozik.',
      },
      'never-provisioned': {
        title: 'Nincs átadott postafiók',
        action: 'Nyissa meg a Voldrane-t, hogy átadja a postafiókokat a PRAVELON-nak.',
      },
      'not-reprovisioned': {
        title: 'Várakozás a levelezőre',
        action: 'A Voldrane indításkor adja át a postafiókot; nyissa meg, ha ez tovább tart.',
      },
      misconfigured: {
        title: 'Hibás letöltési beállítás',
        action: 'A postafiók beállításai olvashatatlanok vagy hiányosak: javítsa ki őket.',
      },
      disabled: {
        title: 'Letöltés kikapcsolva',
        action: 'Az automatikus letöltés ki van kapcsolva ebben a telepítésben.',
      },
      stale: {
        title: 'Nincs friss letöltés',
        action: 'A letöltés régóta nem sikerül, de hibát sem jelez: indítsa újra a PRAVELON-t.',
      },
      'agent-unreachable': {
        title: 'Az ügynök nem érhető el',
        action:
          'A PRAVELON motorja nem válaszol; ez az oldal magától folytatódik, amikor visszatér.',
      },
    },
  },
  search: {
    placeholder: 'Keresés',
    resultsStatus: {
      one: '{n} találat.',
      other: '{n} találat.',
    },
  },
  tabs: {
    review: 'Áttekintés',
    messages: 'Üzenetek',
    threads: 'Szálak',
    digests: 'Kivonatok',
    report: 'Jelentés',
    validation: 'Jóváhagyás',
    pendingCount: 'Várakozik: {n}',
  },
  errors: {
    delai:
      'A Pravelon túl lassan válaszol: a postafiók nagy, és a számítást nem sikerült befejezni. Várjon egy kicsit, majd próbálja újra — semmi sem veszett el.',
    'agent-arrete':
      'A Pravelon motorja már nem válaszol: leállt vagy újraindul. Zárja be, majd nyissa meg újra a Pravelont a Voldrane-ből; ha a probléma továbbra is fennáll, lépjen ki, és indítsa újra a Voldrane-t.',
    'session-expiree':
      'A munkamenete lejárt. A folytatáshoz jelentkezzen be újra: semmi sem változott.',
    'acces-revoque':
      'A rendelő adminisztrátora visszavonta a Pravelonhoz való hozzáférését. Forduljon hozzá, ha úgy gondolja, hogy ez tévedés.',
    'acces-refuse':
      'Ez a művelet nem engedélyezett a fiókja vagy a szerepköre számára (például a recepció nem fér hozzá a klinikai tartalomhoz).',
    version:
      'A Pravelon és a motorja nem azonos verziójú. Zárja be, majd nyissa meg újra a Pravelont; ha a probléma továbbra is fennáll, frissítse a Voldrane-t (Beállítások › Frissítések).',
    'compte-inconnu':
      'Ezt a postafiókot a Pravelon nem ismeri (vagy már nem ismeri): lehet, hogy eltávolították. A Voldrane-ben nyissa meg újra a Pravelont, hogy ismét átadja; ellenkező esetben adja hozzá újra („Postafiók hozzáadása”).',
    introuvable:
      'Ez az elem már nem létezik: a megjelenítés óta törölték, áthelyezték vagy már feldolgozták. Töltse be újra a nézetet.',
    'saisie-incomplete':
      'Hiányzik egy adat a művelethez (kijelölés, cím, név vagy aláírás). Egészítse ki, majd próbálja újra.',
    'trop-volumineux':
      'A kérés túl nagy (túl sok kijelölt elem vagy túl hosszú szöveg). Csökkentse a kijelölést, majd próbálja újra.',
    'garde-fou':
      'A Pravelon félretette ezt az eredményt: egy érték nem volt szó szerint megtalálható az eredeti üzenetben. Biztonsági okokból a bejegyzés az eredeti változatában marad, kitalált tartalom nélkül.',
    'assistance-indisponible':
      'Az MI-támogatás nem tudott válaszolni (a szolgáltatás nem érhető el, vagy a válasz használhatatlan). A bejegyzés az eredeti változatában marad, MI nélkül; próbálja újra később.',
    'base-occupee':
      'A Pravelon adatbázisa foglalt (levelek letöltése folyamatban). Próbálja újra néhány másodperc múlva.',
    disque:
      'A Pravelon nem tud többé írni a lemezre (a lemez megtelt, vagy nincs elegendő jogosultság). Szabadítson fel helyet, majd próbálja újra.',
    'reference-manquante':
      'Egy kapcsolódó elem már nem létezik (a postafiókot vagy az orvost időközben eltávolították). Töltse be újra a Pravelont, majd próbálja újra.',
    'deja-en-cours':
      'Ez a művelet már folyamatban van. Várja meg, amíg befejeződik, mielőtt újra elindítaná.',
    'deja-decide':
      'Ezt a bejegyzést már feldolgozták. Ha módosítani szeretné a döntést, először nyissa meg újra.',
    'identite-non-verifiee':
      'A beteg személyazonosságát az INSi teleszolgáltatás nem ellenőrizte: semmi sem lett továbbítva. Ellenőrizze a személyazonosságot, majd próbálja újra.',
    'source-modifiee':
      'Az eredeti üzenet a megjelenítés óta megváltozott: a lelet már nem egyezik. Töltse be újra a nézetet, és megerősítés előtt ellenőrizze.',
    'document-invalide':
      'A továbbítandó dokumentum hiányos (egy kötelező adat hiányzik). Semmi sem lett elküldve; egészítse ki a dokumentációt, majd próbálja újra.',
    'politique-sortie':
      'A telepítés biztonsági házirendje tiltja ezen adatok küldését ennek a szolgáltatásnak. Semmi sem hagyta el a számítógépet.',
    'segur-non-configure':
      'A leletek továbbítása még nincs beállítva ebben a telepítésben (nincs bejelentett küldő). Forduljon az ügyfélszolgálathoz.',
    'voie-indisponible':
      'A választott továbbítási csatorna nem érhető el. Semmi sem lett elküldve; próbálja újra később, vagy forduljon az ügyfélszolgálathoz.',
    'adresse-illisible':
      'A Pravelon nem találja ennek a címnek a kiszolgálóját. Ellenőrizze a címet, vagy adja meg kézzel a levelezőkiszolgálót.',
    'mailiz-psc':
      'A Mailiz-postafiók Pro Santé Connecttel nyílik meg (CPS- vagy e-CPS-kártya), nem jelszóval. Jelentkezzen be újra Pro Santé Connecttel.',
    'mot-de-passe-requis': 'A postafiók címe és alkalmazásjelszava egyaránt szükséges.',
    'non-supporte': 'Ez a művelet nem érhető el ebben a telepítésben.',
    'connexion-boite':
      'A postafiókhoz való kapcsolódás nem sikerült. A részletek alább olvashatók.',
    inconnu:
      'Váratlan hiba történt. Próbálja újra; ha ismét előfordul, a részletei bekerülnek az ügyfélszolgálatnak küldött diagnosztikai naplóba.',
  },
  common: {
    close: 'Bezárás',
    none: 'nincs',
    networkError: 'Az ügynök nem érhető el. Ellenőrizze a kapcsolatot, majd próbálja újra.',
    working: 'Feldolgozás folyamatban…',
    busyTask: 'Művelet folyamatban',
    noticeClose: 'Az értesítés bezárása',
    requestError: 'A kérés nem sikerült.',
    timeout: 'Nem érkezett válasz időben.',
    unknownAccount: 'Ismeretlen fiók.',
    notFound: 'Az elem nem található: lehet, hogy törölték vagy áthelyezték.',
    unknownUser: 'azonosítatlan felhasználó',
  },
  empty: {
    noAccount: 'Nincs fiók. Először indítson letöltést.',
    noResults: 'Nincs találat.',
    selectEntry: 'Válasszon bal oldalt egy bejegyzést az olvasáshoz.',
    nothingToReview: 'Nincs mit áttekinteni.',
    noThreads: 'Nincs szál.',
    nothingToValidate: 'Nincs mit jóváhagyni.',
    noMessages: 'Ebben a mappában nincs üzenet.',
    loading: 'Betöltés…',
    noDigests: 'Még nincs kivonat.',
  },
  review: {
    mailboxes: 'Az áttekintés postafiókjai',
    accountsLegend: 'Az áttekintés postafiókjai',
    excludedByGuard: {
      one: '{n} bejegyzést félretett a forráshűségi védelem: egy érték nem volt megtalálható az üzenetben.',
      other:
        '{n} bejegyzést félretett a forráshűségi védelem: egy érték nem volt megtalálható az üzenetben.',
    },
    upToDateTitle: 'Minden figyelembe véve.',
    upToDateNote: 'Az új üzenetek a következő letöltéskor jelennek meg itt.',
    since: 'Legutóbbi látogatása óta ({date}).',
    countWithNew: {
      one: '{n} üzenet{extra}',
      other: '{n} üzenet{extra}',
    },
    patients: 'Betegek: {names}',
    newSuffix: {
      one: ' · {n} új',
      other: ' · {n} új',
    },
  },
  decisions: {
    acknowledged: {
      label: 'Figyelembe véve',
      hint: 'Elolvasta; a bejegyzés új üzenet érkezésekor visszatér.',
    },
    kept: {
      label: 'Megtartandó',
      hint: 'A bejegyzés az áttekintésben marad.',
    },
    archived: {
      label: 'Archiválás',
      hint: 'A bejegyzés kivétele az áttekintésből és elrakása.',
    },
    deleted: {
      label: 'Törlés',
      hint: 'A bejegyzés végleges eltávolítása az áttekintésből.',
      confirm: 'Megerősítés: végleges eltávolítás',
    },
    validatedOn: 'Jóváhagyva: {date}',
    reopenedTail: {
      one: ' — {n} üzenet újranyitotta',
      other: ' — {n} üzenet újranyitotta',
    },
    unchangedTail: ' — azóta nincs újdonság:',
  },
  attentionReasons: {
    'to-verify': {
      one: '{n} ellenőrizendő pont',
      other: '{n} ellenőrizendő pont',
    },
    decisive: {
      one: '{n} döntő elem',
      other: '{n} döntő elem',
    },
    actionable: 'teendő',
    unresolved: 'azonosítatlan dokumentáció',
    fresh: {
      one: '{n} új',
      other: '{n} új',
    },
    omitted: {
      one: '{n} összecsukott pont',
      other: '{n} összecsukott pont',
    },
    volume: {
      one: '{n} üzenet',
      other: '{n} üzenet',
    },
  },
  digest: {
    noneForSender: 'Még nincs kivonat ettől: {address}.',
    synthesisTitle: 'Összefoglaló',
    extractive: 'szó szerinti kivonás',
    assisted: 'támogatott tömörítés',
    extractiveNote: 'Minden pont szó szerint a hivatkozott üzenetből származik.',
    noFacts: 'Nem azonosítható ténybeli elem.',
    omitted: {
      one: '{n} pont nem látható',
      other: '{n} pont nem látható',
    },
    toVerifyHead: 'Ellenőrizendő — forrásüzenet',
    toVerifyMore: 'A további {n} ellenőrizendő pont megjelenítése',
    relatedHead: 'Kapcsolódó dokumentumok',
    relatedTab: 'Kapcsolódó dokumentumok',
    relatedNone: 'Ehhez a dokumentációhoz nincs Fentrum-dokumentum.',
    dock: {
      label: 'Oldalpanel',
      side: 'Oldalváltás',
      min: 'Kis méret',
      max: 'Teljes méret',
    },
    sourcesHead: 'Források',
    citation: 'A(z) {n}. forrás megnyitása',
    patientUnknown: 'A beteg neve nem szerepel a dokumentumban',
    translate: 'Fordítás erre a nyelvre: {language}',
    translating: 'Fordítás ezen a munkaállomáson… (első alkalommal letöltődik a nyelvi modell)',
    machineTranslation: 'Gépi fordítás ezen a munkaállomáson — az eredeti szöveg az irányadó:',
    translateFailed:
      'A fordítás nem sikerült ezen a munkaállomáson. Próbálja újra; az eredeti szöveg továbbra is látható.',
    machineTranslationHestramo: 'Gépi fordítás a Hestramo által — az eredeti szöveg az irányadó:',
  },
  message: {
    openInHostMissing:
      'Ez az üzenet nincs a levelező által megjelenített oldalon: lehet, hogy áthelyezték.',
    unread: 'olvasatlan',
    withAttachments: 'melléklet',
    noSubject: '(nincs tárgy)',
    open: 'Megnyitás',
    follow: 'Követés',
    unfollow: 'Követés leállítása',
    markUnread: 'Megjelölés olvasatlanként',
    openInHost: 'Megnyitás a levelezőben',
    moveTo: 'Áthelyezés ide…',
    delete: 'Törlés',
    hostNotFound: 'A levelező nem találta ezt az üzenetet.',
    hostFailed: 'A levelező nem tudta végrehajtani ezt a műveletet.',
    backToDigest: 'Vissza a kivonathoz',
    actions: 'Üzenetműveletek',
    attachmentsHead: 'Mellékletek',
    unreadableAttachment: 'OCR nélkül olvashatatlan, soha nem kerül összefoglalásra',
  },
  reviewReasons: {
    'insi-unavailable': 'Az INSi teleszolgáltatás nem érhető el',
    'insi-not-found': 'Az INSi nem talált személyazonosságot',
    'insi-ambiguous': 'Az INSi szerint több személyazonosság lehetséges',
    'insi-not-confirmed': 'A személyazonosságot az INSi nem erősítette meg',
    'matricule-conflict': 'A törzsszám eltér az INSi által visszaadottól',
    'traits-mismatch': 'Eltérő személyazonossági jellemzők',
    'traits-insufficient': 'Nem elegendő személyazonossági jellemző',
    'entity-unclear': 'Bizonytalan betegdokumentáció',
    'ocr-evidence': 'OCR-rel beolvasott tartalom',
    'multiple-hprim-attachments': 'Több HPRIM-fájl az üzenetben',
    'ins-recu': 'Fogadott dokumentumból beolvasott INS',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'A leletben szereplő törzsszám nem az INSi által visszaadott személyazonosságé.',
    traitsMismatch: 'Eltérés: {fields}.',
    usedNameOnly:
      'A lelet csak a használt nevet adja meg, amelyet a születési névvel hasonlítottunk össze.',
    birthDateImpossible: 'A leletben szereplő születési dátum nem létezik a naptárban.',
    traitsInsufficient: 'Összehasonlított jellemzők: {fields} — nem elég az erős egyezéshez.',
    entityAmbiguous: 'Több lehetséges dokumentáció: {candidates}.',
    entityNone: 'Az üzenetben nem ismerhető fel betegdokumentáció.',
    ocrEvidence: 'A tartalom egy része OCR-es beolvasásból származik: ellenőrizze a forráson.',
    multipleHprimAttachments:
      'Az üzenet több HPRIM-fájlt tartalmaz: egy laboratóriumi küldemény több beteget is csoportosíthat.',
    insRecu:
      'Az INS egy olyan e-mailhez csatolt dokumentumból származik, amelynek feladója nincs hitelesítve: dokumentum csak az Ön megerősítésével jön létre.',
  },
  traitLabels: {
    nom: 'vezetéknév',
    prénom: 'utónév',
    'date de naissance': 'születési dátum',
    sexe: 'nem',
  },
  validationQueue: {
    chainNote:
      'Ezen a telepítésen nincs bekötve az INSi távszolgáltatás: egyetlen lelet sem kerül automatikusan besorolásra, és egyetlen bejegyzés sem erősíthető meg.',
    pending: 'Várakozik: {n}',
    settledSuffix: {
      one: ' · {n} feldolgozva',
      other: ' · {n} feldolgozva',
    },
    scanButton: 'Az üzenetek átvizsgálása',
    unknownPatient: 'Azonosítatlan beteg',
    confirmedOn: 'Megerősítve: {date}',
    rejectedOn: 'Elvetve: {date}',
    emptyTitle: 'Nincs jóváhagyandó elem.',
    emptyNote: 'Azok a leletek, amelyeknél a beteg személye nem biztos, itt várják az Ön döntését.',
    scanToast: 'Átvizsgált üzenetek: {scanned} — sorban: {queued}.',
  },
  validation: {
    question: 'Melyik beteghez tartozik a(z) „{title}”?',
    claimedHead: 'Amit a lelet állít',
    claimedName: 'Név: {value}',
    claimedBirthDate: 'Születési dátum: {value}',
    claimedMatricule: 'Törzsszám: {value}',
    claimedEmpty: 'A lelet nem nevezi meg a beteget.',
    claimedFootnote: 'Állítás, soha nem személyazonosság.',
    verifiedHead: 'Amit a távszolgáltatás visszaadott',
    verifiedLine: '{names}, született: {birthDate}, nem: {sex}',
    verifiedIns: 'INS {matricule} ({kind})',
    verifiedBy: 'Ellenőrizte: {service}, {date}',
    unverifiedNote: 'Ehhez a lelethez nem lett személyazonosság ellenőrizve.',
    candidatesHead: 'Említett személyazonosságok',
    contentHead: 'Tartalom',
    contentOcr: 'OCR-rel beolvasva',
    contentVerbatim: 'A lelet szövege',
    noFindings: 'Nincs számszerű eredmény.',
    valuesNote: 'Az értékek változtatás nélkül átvéve',
    referenceRange: 'ref. {range}',
    sourceMeta: 'Beérkezett: {date}, feladó: {sender}',
    sourceHprim: 'HPRIM-fájl',
    sourceAttachment: 'Melléklet',
    sourceBody: 'Az üzenet törzse',
    viewSource: 'A forrásüzenet megtekintése',
    pendingNote: 'Az Ön döntésére vár.',
    confirmedBy: 'Megerősítette: {by}, {date}',
    confirmedDocTail: ' — dokumentum: {id}',
    rejectedBy: 'Elvetette: {by}, {date}',
    rejectedNoteTail: ' — „{note}”',
    reopen: 'Újranyitás',
    confidentialityLabel: 'A dokumentum bizalmassága',
    confidentialityPlaceholder: 'Válasszon…',
    confidentialityN: 'Normál',
    confidentialityR: 'Korlátozott',
    confidentialityV: 'Szigorúan korlátozott',
    confidentialityRequiredNote: 'A megerősítéshez válasszon bizalmassági szintet.',
    confirmButton: 'Igen, ez {name}',
    rejectButton: 'Nem ehhez a dokumentációhoz tartozik',
    rejectNoteLabel: 'Indoklás (nem kötelező)',
    cannotConfirmNote:
      'Az INSi által ellenőrzött személyazonosság nélkül ez a bejegyzés nem erősíthető meg: vesse el, vagy hagyja várakozni.',
    reopenedToast: 'A bejegyzés újra megnyitva.',
    deliveredToast: 'A dokumentum kézbesítve az MSSanté postafiókba.',
    producedToast:
      'A dokumentum elkészült — nincs bekötött továbbítási mód, semmi sem lett elküldve.',
    dismissedToast: 'A lelet elvetve. Semmi sem lett elküldve, semmi sem lett törölve.',
  },
  settings: {
    learnedHead: 'Amit a rendezés megtanult',
    learnedNone: 'Még nincs rendezési szabály: a típusjavításai hozzák létre őket.',
    ruleScope: {
      message: 'az üzenetre',
      sender: 'a feladóra',
      domain: 'a tartományra',
    },
    ruleSource: {
      user: 'Ön javította',
      learned: 'a javításaiból tanulva',
    },
    forget: 'Elfelejtés',
    forgotten: 'A szabály elfelejtve.',
    practitionersHead: 'A rendelő orvosai',
    practitionersNone: 'Nincs bejelentett orvos.',
    practitionerLabel: 'Orvos bejelentése',
    practitionerAdd: 'Bejelentés',
    practitionerAdded: 'Orvos bejelentve: {name}.',
    workstationsHead: 'A rendelő munkaállomásai',
    workstationsNone: 'Nincs párosított munkaállomás.',
    validUntil: 'érvényes eddig: {date}',
    noExpiry: 'lejárat nélkül',
    revoke: 'Visszavonás',
    revoked: 'Munkaállomás visszavonva: {name}.',
    revokeFailed: 'A(z) {name} munkaállomást nem sikerült visszavonni.',
    installationHead: 'Ez a telepítés',
    storeEncrypted: 'Titkosított tároló ezen a számítógépen.',
    storeUnencrypted:
      'Titkosítatlan tároló: a letöltött üzenetek titkosítás nélkül vannak tárolva ezen a számítógépen.',
    noPractitioner: 'nincs hozzárendelt orvos',
    title: 'Beállítások',
    close: 'Bezárás',
    declarationsHead: 'Nyilatkozatok',
    declarationsNote: 'Kötelező érvényűek.',
    declaredOn: 'Bejelentve: {date}.',
    neverDeclared: 'Soha nem lett bejelentve — az alapértelmezett érték érvényes.',
    clientStatus: 'A telepítés állapota',
    status: {
      standard: 'Szabványos',
      sensitive: 'Érzékeny',
      isolated: 'Elszigetelt',
    },
    domainSante: 'Orvosi szókincs',
    summaryConsent: 'A motor által írt összefoglaló',
    preferencesHead: 'Beállítások',
    groupByLabel: 'Csoportosítás',
    groupBy: {
      entity: 'Dokumentáció szerint',
      sender: 'Feladó szerint',
      thread: 'Szál szerint',
    },
    maxPoints: 'Pontok kivonatonként',
    language: 'Megjelenítési nyelv',
    themeLabel: 'Megjelenés',
    theme: {
      auto: 'Rendszer',
      light: 'Világos',
      dark: 'Sötét',
    },
    erasureHead: 'Törléshez való jog',
    erasureNote:
      'Írja be a postafiók címét, hogy töröljön mindent, amit a PRAVELON róla ezen a számítógépen tárol.',
    eraseLabel: 'Törlendő cím: {address}',
    erase: 'A postafiók törlése',
    erased: {
      one: '{n} elem törölve.',
      other: '{n} elem törölve.',
    },
  },
  help: {
    title: 'Súgó és billentyűparancsok',
    unknown: 'Ehhez a nézethez nincs súgó.',
    ask: {
      label: 'Kérdés feltevése',
      placeholder: 'Például: miért sikertelen a letöltés?',
      button: 'Kérdezés',
      unknown: 'Nem tudom: ez a kérdés egyetlen megírt súgónak sem felel meg.',
      stateUnknown: 'Az ügynök még semmit nem jelzett a letöltés állapotáról.',
      groundingQuestion: 'A felhasználó kérdése: {question}',
      degraded: 'A Hestramo nem érhető el: helyi válasz, MI nélkül.',
      aiCredit: 'A választ a(z) {provider} készítette (MI).',
      commandPrompt: 'Végrehajtás: {title}?',
      commandDo: 'Végrehajtás',
      commandCancel: 'Mégse',
      commandDone: 'Kész.',
      commandFailed: 'A művelet nem sikerült. Próbálja újra.',
      thinking: {
        1: 'Olvasom a kérdését…',
        2: 'Összegyűjtöm az írásos súgót…',
        3: 'Gondolkodom…',
        4: 'Előkészítem a választ…',
        5: 'Mindjárt kész…',
        6: 'Még egy pillanat…',
      },
      keywords: {
        state: 'letölt|levelek érkez|szinkron|kapcsolat|fiók',
        review: 'áttekint|figyelembe|tudomásul|újranéz|újak|új üzenet|újonnan',
        messages: 'üzenet|mappa|mappá|postafiók|olvasatlan',
        threads: 'szál|beszélgetés|levélváltás',
        digests: 'kivonat|összefoglal|szintézis|tömörít',
        report: 'jelentés|csak olvas',
        validation: 'jóváhagy|megerősít|beteg|lelet',
        settings: 'beállítás|nyelv|téma|megjelenés|törlés|bejelentés',
      },
    },
    view: {
      review:
        'Az áttekintés összegyűjti, ami a legutóbbi látogatása óta érkezett, a legsürgősebbel kezdve. A „Figyelembe véve” a következő üzenetig félreteszi a bejegyzést.',
      messages:
        'A kiválasztott mappa üzenetei, a legújabbtól a legrégebbiig. A PRAVELON olvas és tömörít; semmit sem küld el.',
      threads: 'A szálak egy beszélgetés üzeneteit csoportosítják.',
      digests:
        'Minden kivonat szó szerint átveszi az általa idézett üzenetek pontjait; minden pont a forrására hivatkozik.',
      report:
        'A jelentés csak olvasásra mutatja az áttekintést: nincs döntés, és a legutóbbi látogatás óta tartó időszak nyitva marad.',
      validation:
        'Azok a leletek, amelyeknél a beteg személye nem biztos, itt várják az Ön döntését. Ön erősíti meg, melyik betegről van szó; az Ön kattintása nélkül semmi sem kerül elküldésre.',
      settings:
        'A beállítások a telepítés bejelentéseit, a megjelenítési beállításait és a törléshez való jogot tartalmazzák.',
    },
    state: {
      noAccount: 'Ezen a számítógépen még egyetlen postafiók letöltése sem történik.',
      releveOk: 'Az utolsó letöltés sikeres volt: {time}.',
      relevePending: 'Az első letöltés folyamatban van.',
      releveFailed:
        'A levelek letöltése sikertelen: a részleteket a bal oldali oszlop alján találja.',
    },
  },
  kind: {
    label: 'Üzenettípus',
    correctedByUser: 'Ön javította',
    learnedFromSender: 'az ennél a feladónál végzett javításaiból következtetve',
    fromQuote: 'a(z) „{quote}” alapján',
    fromSubject: 'a tárgy alapján',
    undecidable: 'semmilyen jel nem dönti el — nincs találgatás',
    suggested: 'A Hestramo javaslata: {kind}',
    apply: 'Végrehajtás',
    ignore: 'Figyelmen kívül hagyás',
    fixPlaceholder: 'A típus javítása…',
    applyToSender: 'és ennek a feladónak minden üzenetére',
    correctedToast: 'Típus javítva: {kind}.',
  },
  kindLabels: {
    code: 'Kód',
    relance: 'Emlékeztető',
    facture: 'Számla',
    paiement: 'Fizetés',
    livraison: 'Kézbesítés',
    'rendez-vous': 'Időpont',
    resultat: 'Eredmény',
    ordonnance: 'Recept',
    administratif: 'Adminisztratív',
    publicite: 'Reklám',
    notification: 'Értesítés',
    inconnu: 'Ismeretlen típus',
  },
  quarnel: {
    analyse: 'Elemzés a Quarnellel',
    aucunSignal: 'Nem észlelhető jel',
    suspect: 'Gyanús',
    arnaqueProbable: 'Valószínű csalás',
    indisponible: 'Az elemzés nem érhető el — ez nem jelenti azt, hogy az üzenet biztonságos',
    refuse: 'E fiók szabályzata tiltja, hogy ezt az üzenetet elküldje a Quarnelnek.',
    enCours: 'Elemzés folyamatban…',
    engine: 'motor: {version}',
    gaps: {
      one: '{n} ellenőrzés nincs kiértékelve',
      other: '{n} ellenőrzés nincs kiértékelve',
    },
  },
  shortcuts: {
    title: 'Billentyűparancsok',
    search: '/: keresés',
    openSettings: ',: a beállítások megnyitása',
    navigateList: 'Nyilak, Home, End: mozgás a listában',
    navigateTabs: 'Bal és jobb nyíl a lapokon: nézetváltás',
    close: 'Esc: bezárás',
    help: '?: ez a súgó',
  },
};
