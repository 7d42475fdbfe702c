export const accounts = {
  'agent.error.internal': 'Lokalna poštna storitev je naletela na napako.',
  'agent.error.stopped': 'Lokalna poštna storitev se je ustavila.',
  'agent.error.unavailable': 'Lokalna poštna storitev se ni zagnala.',
  'agent.error.writeFailed': 'Lokalna poštna storitev ne sprejema več zahtev.',
  'agent.error.timeout': 'Lokalna poštna storitev ni odgovorila pravočasno.',
  'agent.error.unknownMethod': 'Lokalna poštna storitev ne ponuja te funkcije.',
  'agent.error.requestTooLong': 'Zahteva je prevelika: priloge so pretežke.',
  'agent.error.notProvisionable':
    'Tega računa ni mogoče predati storitvi PRAVELON: njegove nastavitve so nepopolne.',
  'agent.error.folderNotFound':
    'Ta mapa na strežniku ne obstaja več: tam je bila izbrisana ali preimenovana.',
  'agent.error.localFolderNotFound':
    'Te mape ni več v kopiji, shranjeni v tem računalniku. Poskusite znova po naslednji sinhronizaciji.',
  'agent.error.sourceUnavailableOffline':
    'Izvorna koda tega sporočila ni shranjena v tem računalniku in je brez povezave ni mogoče prenesti.',
  'agent.error.bodyUnavailableOffline':
    'Vsebina tega sporočila ni shranjena v tem računalniku in je brez povezave ni mogoče prenesti: priloge ni mogoče odpreti.',
  'agent.error.attachmentNotFound': 'Te priloge v sporočilu ni mogoče najti.',
  'agent.error.connectionLost':
    'Povezava s poštnim strežnikom je bila med postopkom prekinjena in je ni bilo mogoče znova vzpostaviti. Poskusite znova čez trenutek.',
  'agent.error.serverSlow':
    'Poštni strežnik odgovarja prepočasi: postopek je bil prekinjen. Poskusite znova pozneje.',
  'agent.error.serverAnswerTooLarge':
    'Poštni strežnik je poslal prevelik odgovor, ki ga ni mogoče prebrati: postopek je bil prekinjen.',
  'agent.error.accountOffline':
    'Poštni strežnik ni dosegljiv: na voljo je le pošta, ki je že shranjena v tem računalniku.',
  'agent.error.oauthProviderUnreachable':
    'Ponudnik prijave ni dosegljiv. Preverite omrežno povezavo in poskusite znova.',
  'agent.error.oauthProviderUnavailable':
    'Ponudnik prijave trenutno ni na voljo. Poskusite znova pozneje.',
  'agent.error.oauthRecordInvalid':
    'Prijave, shranjene za ta poštni predal, ni več mogoče uporabiti: znova povežite poštni predal.',
  'agent.error.diskFull':
    'Disk je poln: sprostite prostor na disku (izpraznite koš, izbrišite velike datoteke) in poskusite znova.',
  'agent.error.keyringLocked':
    'Ni shranjeno: obesek za ključe je zaklenjen. Odklenite sistemski obesek za ključe in v pasici izberite »Poskusi znova«; do takrat se nič ne shranjuje.',
  'agent.error.storesShut':
    'Ni shranjeno: vaši shranjeni podatki ostajajo zaprti, ker je shramba gesel poškodovana (glejte pasico).',
  'agent.error.localPortTaken':
    'Drug program zaseda lokalna vrata, ki jih uporablja storitev tega dodatka: nič mu ni bilo poslano.',
  'accounts.localAgent.unavailable':
    'Lokalna poštna storitev se ni zagnala: vaši pravi predali niso dosegljivi in nič se ne pošlje. Znova zaženite VOLDRANE; če se sporočilo ponovi, je treba preveriti namestitev.',
  'accounts.refused.notice':
    'Strežnik je zavrnil geslo: {accounts}. Vnesite novo, da boste znova prejemali in pošiljali pošto.',
  'accounts.refused.action': 'Vnesite novo geslo',
  'accounts.offline.nextTry': 'Naslednji samodejni poskus ob {time}.',
  'accounts.offline.notice':
    'Brez povezave: {accounts}. Že sinhronizirana pošta ostane dostopna; vaša sporočila in dejanja bodo poslana, takoj ko se povezava samodejno vzpostavi.',
  'accounts.mailto.noMailbox':
    'Povezava mailto: čaka: najprej dodajte poštni predal, nato se bo sporočilo odprlo.',
  'accounts.mailto.editorBusy':
    'Povezava mailto: čaka: njeno sporočilo se bo odprlo, ko bo sporočilo, ki ga pišete, poslano ali zaprto.',
  'accounts.keyStore.file':
    'Na tem računalniku se ne odziva noben sistemski zbiralnik ključev (storitev Secret Service): ključ, ki šifrira vaše podatke, je shranjen v datoteki, ki jo lahko berete samo vi. Namestite gnome-keyring (ali drugo storitev Secret Service, npr. KeePassXC) in znova zaženite VOLDRANE: ključ bo prestavljen vanjo, datoteka pa izbrisana.',
  'accounts.keyStore.memory':
    'Noben sistemski zbiralnik ključev (storitev Secret Service) se ne odziva in ključa vaših shranjenih podatkov ni mogoče najti: nič od tega, kar storite zdaj, ne bo ohranjeno ob zaprtju. Namestite ali zaženite gnome-keyring (ali drugo storitev Secret Service) in znova zaženite VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Sistemski obesek za ključe je zaklenjen: ključ, ki šifrira vaše podatke, ostaja v datoteki, ki jo lahko berete le vi. Odklenite obesek za ključe in poskusite znova: ključ bo premaknjen vanj, datoteka pa izbrisana.',
  'accounts.keyStore.fileNoKeyring':
    'Na tem računalniku še ni ustvarjen noben obesek za ključe ali pa je bilo okno za njegovo ustvarjanje preklicano: ključ, ki šifrira vaše podatke, je shranjen v datoteki, ki jo lahko berete le vi. Ustvarite obesek za ključe (ali ga odklenite), ko sistem to zahteva, in poskusite znova: ključ bo premaknjen vanj, datoteka pa izbrisana.',
  'accounts.keyStore.fileRefused':
    'Sistemski obesek za ključe se je odzval, vendar ni hotel shraniti ključa, ki šifrira vaše podatke: ostaja v datoteki, ki jo lahko berete le vi. Preverite, ali obesek za ključe sprejema nove elemente (morda je samo za branje ali poln), in poskusite znova: ključ bo premaknjen vanj, datoteka pa izbrisana.',
  'accounts.keyStore.locked':
    'Sistemski obesek za ključe je zaklenjen ali ne vrne ključa vaših shranjenih podatkov: ostajajo nedotaknjeni, a zaprti, in nič, kar storite zdaj, ne bo shranjeno. Odklenite obesek za ključe in poskusite znova.',
  'accounts.keyStore.noKeyring':
    'Na tem računalniku ni odprt noben obesek za ključe ali pa je bilo okno za njegovo ustvarjanje preklicano: ključa vaših shranjenih podatkov ni mogoče najti. Ostajajo nedotaknjeni, a zaprti, in nič, kar storite zdaj, ne bo shranjeno. Ustvarite ali odklenite obesek za ključe, v katerem je ta ključ, in poskusite znova.',
  'accounts.keyStore.retry': 'Poskusi znova',
  'accounts.storesSetAside':
    'Nekateri shranjeni podatki niso bili berljivi: VOLDRANE se je zagnal brez njih, prazen. Poškodovane kopije shranjene: {stores}.',
  'accounts.cacheSetAside':
    'Kopija pošte računa {account} brez povezave ni bila berljiva: umaknjena je bila na stran, pošta pa se znova bere s strežnika. Poškodovana kopija shranjena: {aside}.',
  'accounts.storesShut':
    'Shramba gesel je poškodovana: {file}. Ostaja nespremenjena in VOLDRANE se je zagnal brez vaših shranjenih podatkov: nič, kar storite zdaj, ne bo shranjeno. Shranite to datoteko in se obrnite na podporo.',
  'accounts.connectError': 'Povezava z {account} ni mogoča: {reason}',
  'accounts.setup.title': 'Dodajte svoj prvi predal',
  'accounts.setup.message':
    'Na tem računalniku še ni nastavljen noben poštni predal. V nastavitvah dodajte predal MSSanté ali drug poštni račun.',
  'accounts.setup.open': 'Dodaj predal',
  'accounts.demo.name': 'Predstavitveni račun',
  'accounts.demo.notice':
    'Predstavitveni način: lokalna storitev ni dosegljiva. Prikazana sporočila so primeri, shranjeni v pomnilniku; nič se ne shrani ali pošlje.',
};

export const pending = {
  'accounts.pending.title': 'Dejanja, ki čakajo na strežnik ({count})',
  'accounts.pending.send': 'Pošiljanje »{subject}«',
  'accounts.pending.move': 'Premikanje »{subject}«',
  'accounts.pending.delete': 'Brisanje »{subject}«',
  'accounts.pending.flags': 'Označevanje »{subject}«',
  'accounts.pending.receipt': 'Potrdilo o branju za »{subject}«',
  'accounts.pending.noSubject': '(brez zadeve)',
  'accounts.pending.recipientsRefused': 'Prejemniki, ki jih je strežnik zavrnil: {addresses}',
  'accounts.pending.serverUnreachable':
    'Strežnik za pošiljanje ni dosegljiv: sporočilo bo odšlo samo, ko bo strežnik odgovoril.',
  'accounts.pending.retry': 'Poskusi znova',
  'accounts.pending.discard': 'Opusti',
  'accounts.pending.discardWarning':
    'To dejanje ne bo nikoli uveljavljeno na strežniku: sporočilo ali sprememba bo izgubljena.',
  'accounts.pending.discardConfirm': 'Potrdi opustitev',
  'accounts.pending.keep': 'Obdrži',
  'accounts.pending.lostSend':
    'Sporočilo, ki je čakalo na pošiljanje, se je morda izgubilo: lokalni predpomnilnik tega računa je bil poškodovan in ga ni bilo mogoče prebrati. Preverite poslane elemente in po potrebi sporočilo pošljite znova.',
  'accounts.pending.lostSendRead': 'Razumem',
};
