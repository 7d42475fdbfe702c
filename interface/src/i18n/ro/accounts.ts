export const accounts = {
  'agent.error.internal': 'Serviciul local de e-mail a întâmpinat o eroare.',
  'agent.error.stopped': 'Serviciul local de e-mail s-a oprit.',
  'agent.error.unavailable': 'Serviciul local de e-mail nu a pornit.',
  'agent.error.writeFailed': 'Serviciul local de e-mail nu mai primește cereri.',
  'agent.error.timeout': 'Serviciul local de e-mail nu a răspuns la timp.',
  'agent.error.unknownMethod': 'Serviciul local de e-mail nu oferă această funcție.',
  'agent.error.requestTooLong': 'Cererea este prea mare: atașamentele sunt prea grele.',
  'agent.error.notProvisionable':
    'Acest cont nu poate fi predat către PRAVELON: setările sale sunt incomplete.',
  'agent.error.folderNotFound':
    'Acest dosar nu mai există pe server: a fost șters sau redenumit acolo.',
  'agent.error.localFolderNotFound':
    'Acest dosar nu mai este în copia păstrată pe acest computer. Încercați din nou după următoarea sincronizare.',
  'agent.error.sourceUnavailableOffline':
    'Sursa acestui mesaj nu este păstrată pe acest computer și nu poate fi descărcată offline.',
  'agent.error.bodyUnavailableOffline':
    'Conținutul acestui mesaj nu este păstrat pe acest computer și nu poate fi descărcat offline: atașamentul nu poate fi deschis.',
  'agent.error.attachmentNotFound': 'Acest atașament nu a fost găsit în mesaj.',
  'agent.error.connectionLost':
    'Conexiunea cu serverul de e-mail s-a pierdut în timpul operațiunii și nu a putut fi restabilită. Încercați din nou peste câteva momente.',
  'agent.error.serverSlow':
    'Serverul de e-mail răspunde prea încet: operațiunea a fost întreruptă. Încercați din nou mai târziu.',
  'agent.error.serverAnswerTooLarge':
    'Serverul de e-mail a trimis un răspuns prea mare pentru a fi citit: operațiunea a fost întreruptă.',
  'agent.error.accountOffline':
    'Serverul de e-mail nu poate fi contactat: este disponibil doar e-mailul deja păstrat pe acest computer.',
  'agent.error.oauthProviderUnreachable':
    'Furnizorul de autentificare nu poate fi contactat. Verificați conexiunea la rețea și încercați din nou.',
  'agent.error.oauthProviderUnavailable':
    'Furnizorul de autentificare nu este disponibil momentan. Încercați din nou mai târziu.',
  'agent.error.oauthRecordInvalid':
    'Autentificarea salvată pentru această căsuță nu mai poate fi folosită: conectați din nou căsuța.',
  'agent.error.diskFull':
    'Disc plin: eliberați spațiu pe disc (goliți coșul de gunoi, ștergeți fișierele mari), apoi încercați din nou.',
  'agent.error.keyringLocked':
    'Nepăstrat: portcheiul este blocat. Deblocați portcheiul sistemului și alegeți „Reîncearcă” în bandă; până atunci nu se salvează nimic.',
  'agent.error.storesShut':
    'Nepăstrat: datele salvate rămân închise deoarece depozitul de parole este deteriorat (vedeți banda).',
  'agent.error.localPortTaken':
    'Un alt program ocupă portul local folosit de serviciul acestui supliment: nu i s-a trimis nimic.',
  'accounts.localAgent.unavailable':
    'Serviciul local de e-mail nu a pornit: căsuțele dumneavoastră reale nu sunt accesibile și nu se trimite nimic. Reporniți VOLDRANE; dacă mesajul reapare, instalarea trebuie verificată.',
  'accounts.refused.notice':
    'Parolă refuzată de server: {accounts}. Introduceți-o pe cea nouă pentru a primi și trimite din nou corespondența.',
  'accounts.refused.action': 'Introduceți parola nouă',
  'accounts.offline.nextTry': 'Următoarea încercare automată la {time}.',
  'accounts.offline.notice':
    'Deconectat: {accounts}. Corespondența deja sincronizată rămâne disponibilă; trimiterile și acțiunile dumneavoastră vor pleca de îndată ce conexiunea se restabilește automat.',
  'accounts.mailto.noMailbox':
    'Un link mailto: așteaptă: adăugați mai întâi o căsuță poștală, apoi mesajul se va deschide.',
  'accounts.mailto.editorBusy':
    'Un link mailto: așteaptă: mesajul lui se va deschide imediat ce mesajul în curs este trimis sau închis.',
  'accounts.keyStore.file':
    'Niciun portchei al sistemului (serviciul Secret Service) nu răspunde pe această stație: cheia care vă criptează datele este păstrată într-un fișier pe care doar dumneavoastră îl puteți citi. Instalați gnome-keyring (sau alt serviciu Secret Service, precum KeePassXC), apoi reporniți VOLDRANE: cheia va fi păstrată acolo, iar fișierul va fi șters.',
  'accounts.keyStore.memory':
    'Niciun portchei al sistemului (serviciul Secret Service) nu răspunde, iar cheia datelor salvate nu poate fi găsită: nimic din ce faceți acum nu va fi păstrat la închidere. Instalați sau porniți gnome-keyring (sau alt serviciu Secret Service), apoi reporniți VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Portcheiul sistemului este blocat: cheia care vă criptează datele rămâne într-un fișier pe care doar dvs. îl puteți citi. Deblocați portcheiul, apoi reîncercați: cheia va fi mutată în el, iar fișierul șters.',
  'accounts.keyStore.fileNoKeyring':
    'Pe acest calculator nu a fost creat încă niciun portchei sau fereastra care îl creează a fost anulată: cheia care vă criptează datele este păstrată într-un fișier pe care doar dvs. îl puteți citi. Creați portcheiul (sau deblocați-l) când sistemul vă cere, apoi reîncercați: cheia va fi mutată în el, iar fișierul șters.',
  'accounts.keyStore.fileRefused':
    'Portcheiul sistemului a răspuns, dar a refuzat să păstreze cheia care vă criptează datele: ea rămâne într-un fișier pe care doar dvs. îl puteți citi. Verificați dacă portcheiul acceptă elemente noi (poate fi doar în citire sau plin), apoi reîncercați: cheia va fi mutată în el, iar fișierul șters.',
  'accounts.keyStore.locked':
    'Portcheiul sistemului este blocat sau nu dă cheia datelor salvate: ele rămân intacte, dar închise, și nimic din ce faceți acum nu va fi păstrat. Deblocați portcheiul, apoi reîncercați.',
  'accounts.keyStore.noKeyring':
    'Pe acest calculator nu este deschis niciun portchei sau fereastra care îl creează a fost anulată: cheia datelor salvate nu poate fi găsită. Ele rămân intacte, dar închise, și nimic din ce faceți acum nu va fi păstrat. Creați sau deblocați portcheiul care păstrează această cheie, apoi reîncercați.',
  'accounts.keyStore.retry': 'Reîncearcă',
  'accounts.storesSetAside':
    'Unele date salvate erau ilizibile: VOLDRANE a pornit fără ele, gol. Copii deteriorate păstrate: {stores}.',
  'accounts.cacheSetAside':
    'Copia offline a corespondenței contului {account} era ilizibilă: a fost pusă deoparte, iar corespondența este citită din nou de pe server. Copie deteriorată păstrată: {aside}.',
  'accounts.storesShut':
    'Depozitul de parole este deteriorat: {file}. Rămâne neschimbat, iar VOLDRANE a pornit fără datele salvate: nimic din ce faceți acum nu va fi păstrat. Păstrați acest fișier și contactați asistența.',
  'accounts.connectError': 'Conectare imposibilă la {account}: {reason}',
  'accounts.setup.title': 'Adăugați prima căsuță',
  'accounts.setup.message':
    'Pe această stație nu este încă configurată nicio căsuță poștală. Adăugați o căsuță MSSanté sau alt cont de e-mail din setări.',
  'accounts.setup.open': 'Adaugă o căsuță',
  'accounts.demo.name': 'Cont demonstrativ',
  'accounts.demo.notice':
    'Mod demonstrativ: serviciul local nu poate fi contactat. Mesajele afișate sunt exemple păstrate în memorie; nimic nu este salvat sau trimis.',
};

export const pending = {
  'accounts.pending.title': 'Acțiuni în așteptare pe server ({count})',
  'accounts.pending.send': 'Trimiterea mesajului „{subject}”',
  'accounts.pending.move': 'Mutarea mesajului „{subject}”',
  'accounts.pending.delete': 'Ștergerea mesajului „{subject}”',
  'accounts.pending.flags': 'Marcarea mesajului „{subject}”',
  'accounts.pending.receipt': 'Confirmare de citire pentru „{subject}”',
  'accounts.pending.noSubject': '(fără subiect)',
  'accounts.pending.recipientsRefused': 'Destinatari refuzați de server: {addresses}',
  'accounts.pending.serverUnreachable':
    'Serverul de trimitere este inaccesibil: mesajul va pleca singur imediat ce serverul răspunde.',
  'accounts.pending.retry': 'Reîncearcă',
  'accounts.pending.discard': 'Renunță',
  'accounts.pending.discardWarning':
    'Această acțiune nu va fi aplicată niciodată pe server: mesajul sau modificarea se va pierde.',
  'accounts.pending.discardConfirm': 'Confirmă renunțarea',
  'accounts.pending.keep': 'Păstrează',
  'accounts.pending.lostSend':
    'Un mesaj care aștepta să fie trimis s-ar putea să se fi pierdut: memoria cache locală a acestui cont era deteriorată și nu a putut fi citită. Verificați elementele trimise și retrimiteți mesajul dacă este nevoie.',
  'accounts.pending.lostSendRead': 'Am înțeles',
};
