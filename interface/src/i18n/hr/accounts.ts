export const accounts = {
  'agent.error.internal': 'Lokalna usluga pošte naišla je na pogrešku.',
  'agent.error.stopped': 'Lokalna usluga pošte je zaustavljena.',
  'agent.error.unavailable': 'Lokalna usluga pošte nije pokrenuta.',
  'agent.error.writeFailed': 'Lokalna usluga pošte više ne prima zahtjeve.',
  'agent.error.timeout': 'Lokalna usluga pošte nije odgovorila na vrijeme.',
  'agent.error.unknownMethod': 'Lokalna usluga pošte ne nudi ovu funkciju.',
  'agent.error.requestTooLong': 'Zahtjev je prevelik: privici su preteški.',
  'agent.error.notProvisionable':
    'Ovaj se račun ne može predati PRAVELON-u: njegove postavke nisu potpune.',
  'agent.error.folderNotFound':
    'Ova mapa više ne postoji na poslužitelju: tamo je izbrisana ili preimenovana.',
  'agent.error.localFolderNotFound':
    'Ova mapa više nije u kopiji koja se čuva na ovom računalu. Pokušajte ponovno nakon sljedeće sinkronizacije.',
  'agent.error.sourceUnavailableOffline':
    'Izvorni kod ove poruke ne čuva se na ovom računalu i ne može se preuzeti izvan mreže.',
  'agent.error.bodyUnavailableOffline':
    'Sadržaj ove poruke ne čuva se na ovom računalu i ne može se preuzeti izvan mreže: privitak se ne može otvoriti.',
  'agent.error.attachmentNotFound': 'Ovaj privitak nije pronađen u poruci.',
  'agent.error.connectionLost':
    'Veza s poslužiteljem pošte prekinuta je tijekom radnje i nije ju bilo moguće ponovno uspostaviti. Pokušajte ponovno za trenutak.',
  'agent.error.serverSlow':
    'Poslužitelj pošte odgovara presporo: radnja je prekinuta. Pokušajte ponovno kasnije.',
  'agent.error.serverAnswerTooLarge':
    'Poslužitelj pošte poslao je prevelik odgovor koji se ne može pročitati: radnja je prekinuta.',
  'agent.error.accountOffline':
    'Poslužitelj pošte nije dostupan: dostupna je samo pošta već spremljena na ovom računalu.',
  'agent.error.oauthProviderUnreachable':
    'Davatelj prijave nije dostupan. Provjerite mrežnu vezu i pokušajte ponovno.',
  'agent.error.oauthProviderUnavailable':
    'Davatelj prijave trenutačno ne radi. Pokušajte ponovno kasnije.',
  'agent.error.oauthRecordInvalid':
    'Prijava spremljena za ovaj poštanski pretinac više se ne može upotrijebiti: ponovno povežite pretinac.',
  'agent.error.diskFull':
    'Disk je pun: oslobodite prostor na disku (ispraznite koš, izbrišite velike datoteke), zatim pokušajte ponovno.',
  'agent.error.keyringLocked':
    'Nije sačuvano: privjesak za ključeve je zaključan. Otključajte sustavni privjesak i odaberite „Pokušaj ponovno” na traci; do tada se ništa ne sprema.',
  'agent.error.storesShut':
    'Nije sačuvano: vaši spremljeni podaci ostaju zatvoreni jer je spremište lozinki oštećeno (pogledajte traku).',
  'agent.error.localPortTaken':
    'Drugi program drži lokalni priključak koji koristi usluga ovog dodatka: ništa mu nije poslano.',
  'accounts.localAgent.unavailable':
    'Lokalna usluga pošte nije se pokrenula: vaši stvarni sandučići nisu dostupni i ništa se ne šalje. Ponovno pokrenite VOLDRANE; ako se poruka ponovi, potrebno je provjeriti instalaciju.',
  'accounts.refused.notice':
    'Poslužitelj je odbio lozinku: {accounts}. Unesite novu kako biste ponovno primali i slali poštu.',
  'accounts.refused.action': 'Unesite novu lozinku',
  'accounts.offline.nextTry': 'Sljedeći automatski pokušaj u {time}.',
  'accounts.offline.notice':
    'Izvan mreže: {accounts}. Već sinkronizirana pošta ostaje dostupna; vaše poruke i radnje bit će poslane čim se veza automatski ponovno uspostavi.',
  'accounts.mailto.noMailbox':
    'Poveznica mailto: čeka: najprije dodajte poštanski sandučić, zatim će se poruka otvoriti.',
  'accounts.mailto.editorBusy':
    'Poveznica mailto: čeka: njezina će se poruka otvoriti čim se poruka koju pišete pošalje ili zatvori.',
  'accounts.keyStore.file':
    'Nijedan sistemski privjesak ključeva (usluga Secret Service) ne odgovara na ovom računalu: ključ koji šifrira vaše podatke čuva se u datoteci koju samo vi možete čitati. Instalirajte gnome-keyring (ili drugu uslugu Secret Service, npr. KeePassXC) i ponovno pokrenite VOLDRANE: ključ će biti premješten u nju, a datoteka izbrisana.',
  'accounts.keyStore.memory':
    'Nijedan sistemski privjesak ključeva (usluga Secret Service) ne odgovara, a ključ vaših spremljenih podataka nije moguće pronaći: ništa od onoga što sada učinite neće biti sačuvano nakon zatvaranja. Instalirajte ili pokrenite gnome-keyring (ili drugu uslugu Secret Service), a zatim ponovno pokrenite VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Sustavni privjesak za ključeve je zaključan: ključ koji šifrira vaše podatke ostaje u datoteci koju samo vi možete čitati. Otključajte privjesak i pokušajte ponovno: ključ će se premjestiti u njega, a datoteka izbrisati.',
  'accounts.keyStore.fileNoKeyring':
    'Na ovom računalu još nije stvoren privjesak za ključeve ili je prozor za njegovo stvaranje otkazan: ključ koji šifrira vaše podatke čuva se u datoteci koju samo vi možete čitati. Stvorite privjesak (ili ga otključajte) kada sustav to zatraži, zatim pokušajte ponovno: ključ će se premjestiti u njega, a datoteka izbrisati.',
  'accounts.keyStore.fileRefused':
    'Sustavni privjesak za ključeve je odgovorio, ali je odbio sačuvati ključ koji šifrira vaše podatke: ostaje u datoteci koju samo vi možete čitati. Provjerite prihvaća li privjesak nove stavke (možda je samo za čitanje ili pun), zatim pokušajte ponovno: ključ će se premjestiti u njega, a datoteka izbrisati.',
  'accounts.keyStore.locked':
    'Sustavni privjesak za ključeve je zaključan ili ne daje ključ vaših spremljenih podataka: ostaju netaknuti, ali zatvoreni, i ništa što sada učinite neće biti sačuvano. Otključajte privjesak i pokušajte ponovno.',
  'accounts.keyStore.noKeyring':
    'Na ovom računalu nije otvoren nijedan privjesak za ključeve ili je prozor za njegovo stvaranje otkazan: ključ vaših spremljenih podataka ne može se pronaći. Ostaju netaknuti, ali zatvoreni, i ništa što sada učinite neće biti sačuvano. Stvorite ili otključajte privjesak koji čuva taj ključ, zatim pokušajte ponovno.',
  'accounts.keyStore.retry': 'Pokušaj ponovno',
  'accounts.storesSetAside':
    'Neki spremljeni podaci bili su nečitljivi: VOLDRANE je pokrenut bez njih, prazan. Oštećene kopije sačuvane: {stores}.',
  'accounts.cacheSetAside':
    'Izvanmrežna kopija pošte računa {account} bila je nečitljiva: stavljena je na stranu, a pošta se ponovno čita s poslužitelja. Oštećena kopija sačuvana: {aside}.',
  'accounts.storesShut':
    'Spremište lozinki je oštećeno: {file}. Ostaje nepromijenjeno i VOLDRANE je pokrenut bez vaših spremljenih podataka: ništa što sada učinite neće biti sačuvano. Sačuvajte ovu datoteku i obratite se podršci.',
  'accounts.connectError': 'Nije moguće povezivanje s {account}: {reason}',
  'accounts.setup.title': 'Dodajte svoj prvi sandučić',
  'accounts.setup.message':
    'Na ovom računalu još nije postavljen nijedan poštanski sandučić. Dodajte sandučić MSSanté ili drugi račun e-pošte u postavkama.',
  'accounts.setup.open': 'Dodaj sandučić',
  'accounts.demo.name': 'Pokazni račun',
  'accounts.demo.notice':
    'Pokazni način: lokalna usluga nije dostupna. Prikazane poruke primjeri su spremljeni u memoriji; ništa se ne sprema niti šalje.',
};

export const pending = {
  'accounts.pending.title': 'Radnje koje čekaju poslužitelj ({count})',
  'accounts.pending.send': 'Slanje „{subject}”',
  'accounts.pending.move': 'Premještanje „{subject}”',
  'accounts.pending.delete': 'Brisanje „{subject}”',
  'accounts.pending.flags': 'Označavanje „{subject}”',
  'accounts.pending.receipt': 'Potvrda o čitanju za „{subject}”',
  'accounts.pending.noSubject': '(bez predmeta)',
  'accounts.pending.recipientsRefused': 'Primatelji koje je poslužitelj odbio: {addresses}',
  'accounts.pending.serverUnreachable':
    'Poslužitelj za slanje nije dostupan: poruka će otići sama čim poslužitelj odgovori.',
  'accounts.pending.retry': 'Pokušaj ponovno',
  'accounts.pending.discard': 'Odustani',
  'accounts.pending.discardWarning':
    'Ova radnja nikada neće stići na poslužitelj: poruka ili promjena bit će izgubljena.',
  'accounts.pending.discardConfirm': 'Potvrdi odustajanje',
  'accounts.pending.keep': 'Zadrži',
  'accounts.pending.lostSend':
    'Poruka koja je čekala slanje možda je izgubljena: lokalna predmemorija ovog računa bila je oštećena i nije ju bilo moguće pročitati. Provjerite poslane stavke i po potrebi ponovno pošaljite poruku.',
  'accounts.pending.lostSendRead': 'Razumijem',
};
