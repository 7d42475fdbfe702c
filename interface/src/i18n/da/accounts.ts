export const accounts = {
  'agent.error.internal': 'Den lokale posttjeneste stødte på en fejl.',
  'agent.error.stopped': 'Den lokale posttjeneste er stoppet.',
  'agent.error.unavailable': 'Den lokale posttjeneste startede ikke.',
  'agent.error.writeFailed': 'Den lokale posttjeneste modtager ikke længere anmodninger.',
  'agent.error.timeout': 'Den lokale posttjeneste svarede ikke i tide.',
  'agent.error.unknownMethod': 'Den lokale posttjeneste tilbyder ikke denne funktion.',
  'agent.error.requestTooLong': 'Anmodningen er for stor: de vedhæftede filer fylder for meget.',
  'agent.error.notProvisionable':
    'Denne konto kan ikke overdrages til PRAVELON: dens indstillinger er ufuldstændige.',
  'agent.error.folderNotFound':
    'Denne mappe findes ikke længere på serveren: den er blevet slettet eller omdøbt dér.',
  'agent.error.localFolderNotFound':
    'Denne mappe findes ikke længere i kopien på denne computer. Prøv igen efter næste synkronisering.',
  'agent.error.sourceUnavailableOffline':
    'Kilden til denne meddelelse gemmes ikke på denne computer og kan ikke hentes offline.',
  'agent.error.bodyUnavailableOffline':
    'Indholdet af denne meddelelse gemmes ikke på denne computer og kan ikke hentes offline: den vedhæftede fil kan ikke åbnes.',
  'agent.error.attachmentNotFound': 'Den vedhæftede fil kan ikke findes i meddelelsen.',
  'agent.error.connectionLost':
    'Forbindelsen til mailserveren blev afbrudt under handlingen og kunne ikke genoprettes. Prøv igen om et øjeblik.',
  'agent.error.serverSlow':
    'Mailserveren svarer for langsomt: handlingen blev afbrudt. Prøv igen senere.',
  'agent.error.serverAnswerTooLarge':
    'Mailserveren sendte et svar, der er for stort til at blive læst: handlingen blev afbrudt.',
  'agent.error.accountOffline':
    'Mailserveren kan ikke nås: kun den post, der allerede er gemt på denne computer, er tilgængelig.',
  'agent.error.oauthProviderUnreachable':
    'Login-udbyderen kan ikke nås. Kontrollér netværksforbindelsen, og prøv igen.',
  'agent.error.oauthProviderUnavailable':
    'Login-udbyderen er ikke tilgængelig lige nu. Prøv igen senere.',
  'agent.error.oauthRecordInvalid':
    'Det gemte login til denne postkasse kan ikke længere bruges: forbind postkassen igen.',
  'agent.error.diskFull':
    'Disken er fuld: frigør plads på disken (tøm papirkurven, slet store filer), og prøv derefter igen.',
  'agent.error.keyringLocked':
    'Ikke gemt: nøgleringen er låst. Lås systemets nøglering op, og vælg “Prøv igen” i banneret; indtil da gemmes intet.',
  'agent.error.storesShut':
    'Ikke gemt: dine gemte data forbliver lukkede, fordi adgangskodelageret er beskadiget (se banneret).',
  'agent.error.localPortTaken':
    'Et andet program optager den lokale port, som denne udvidelses tjeneste bruger: der er ikke sendt noget til det.',
  'accounts.localAgent.unavailable':
    'Den lokale mailtjeneste startede ikke: dine rigtige postkasser kan ikke nås, og intet bliver sendt. Genstart VOLDRANE; hvis meddelelsen kommer igen, skal installationen kontrolleres.',
  'accounts.refused.notice':
    'Adgangskoden blev afvist af serveren: {accounts}. Indtast den nye for igen at modtage og sende post.',
  'accounts.refused.action': 'Indtast den nye adgangskode',
  'accounts.offline.nextTry': 'Næste automatiske forsøg kl. {time}.',
  'accounts.offline.notice':
    'Offline: {accounts}. Allerede synkroniseret post kan stadig læses; dine afsendelser og handlinger sendes, så snart forbindelsen automatisk er tilbage.',
  'accounts.mailto.noMailbox':
    'Et mailto:-link venter: tilføj først en postkasse, så åbner beskeden derefter.',
  'accounts.mailto.editorBusy':
    'Et mailto:-link venter: dets besked åbnes, så snart den besked, du skriver, er sendt eller lukket.',
  'accounts.keyStore.file':
    'Ingen systemnøglering (Secret Service) svarer på denne arbejdsstation: nøglen, der krypterer dine data, opbevares i en fil, som kun du kan læse. Installér gnome-keyring (eller en anden Secret Service, f.eks. KeePassXC), og genstart VOLDRANE: nøglen flyttes dertil, og filen slettes.',
  'accounts.keyStore.memory':
    'Ingen systemnøglering (Secret Service) svarer, og nøglen til dine gemte data kan ikke findes: intet af det, du gør nu, bliver gemt, når programmet lukkes. Installér eller start gnome-keyring (eller en anden Secret Service), og genstart VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Systemets nøglering er låst: nøglen, der krypterer dine data, bliver i en fil, som kun du kan læse. Lås nøgleringen op, og prøv igen: nøglen flyttes derind, og filen slettes.',
  'accounts.keyStore.fileNoKeyring':
    'Der er endnu ikke oprettet en nøglering på denne computer, eller vinduet, der opretter den, blev annulleret: nøglen, der krypterer dine data, opbevares i en fil, som kun du kan læse. Opret nøgleringen (eller lås den op), når systemet beder om det, og prøv igen: nøglen flyttes derind, og filen slettes.',
  'accounts.keyStore.fileRefused':
    'Systemets nøglering svarede, men nægtede at gemme nøglen, der krypterer dine data: den bliver i en fil, som kun du kan læse. Kontrollér, at nøgleringen tager imod nye elementer (den kan være skrivebeskyttet eller fuld), og prøv igen: nøglen flyttes derind, og filen slettes.',
  'accounts.keyStore.locked':
    'Systemets nøglering er låst eller udleverer ikke nøglen til dine gemte data: de forbliver intakte, men lukkede, og intet af det, du gør nu, bliver gemt. Lås nøgleringen op, og prøv igen.',
  'accounts.keyStore.noKeyring':
    'Ingen nøglering er åben på denne computer, eller vinduet, der opretter den, blev annulleret: nøglen til dine gemte data kan ikke findes. De forbliver intakte, men lukkede, og intet af det, du gør nu, bliver gemt. Opret eller lås den nøglering op, der har denne nøgle, og prøv igen.',
  'accounts.keyStore.retry': 'Prøv igen',
  'accounts.storesSetAside':
    'Nogle gemte data kunne ikke læses: VOLDRANE startede uden dem, tomme. Beskadigede kopier gemt: {stores}.',
  'accounts.cacheSetAside':
    'Offlinekopien af posten for {account} kunne ikke læses: den er lagt til side, og posten læses igen fra serveren. Beskadiget kopi gemt: {aside}.',
  'accounts.storesShut':
    'Adgangskodelageret er beskadiget: {file}. Det efterlades, som det er, og VOLDRANE startede uden dine gemte data: intet af det, du gør nu, bliver gemt. Behold denne fil, og kontakt din support.',
  'accounts.connectError': 'Kan ikke oprette forbindelse til {account}: {reason}',
  'accounts.setup.title': 'Tilføj din første postkasse',
  'accounts.setup.message':
    'Der er endnu ikke konfigureret nogen postkasse på denne arbejdsstation. Tilføj en MSSanté-postkasse eller en anden mailkonto under indstillingerne.',
  'accounts.setup.open': 'Tilføj en postkasse',
  'accounts.demo.name': 'Demokonto',
  'accounts.demo.notice':
    'Demotilstand: den lokale tjeneste kan ikke nås. De viste meddelelser er eksempler i hukommelsen; intet bliver gemt eller sendt.',
};

export const pending = {
  'accounts.pending.title': 'Handlinger, der venter på serveren ({count})',
  'accounts.pending.send': 'Afsendelse af »{subject}«',
  'accounts.pending.move': 'Flytning af »{subject}«',
  'accounts.pending.delete': 'Sletning af »{subject}«',
  'accounts.pending.flags': 'Markering af »{subject}«',
  'accounts.pending.receipt': 'Læsekvittering for »{subject}«',
  'accounts.pending.noSubject': '(intet emne)',
  'accounts.pending.recipientsRefused': 'Modtagere afvist af serveren: {addresses}',
  'accounts.pending.serverUnreachable':
    'Afsendelsesserveren kan ikke nås: beskeden sendes af sig selv, så snart serveren svarer.',
  'accounts.pending.retry': 'Prøv igen',
  'accounts.pending.discard': 'Opgiv',
  'accounts.pending.discardWarning':
    'Denne handling bliver aldrig udført på serveren: meddelelsen eller ændringen går tabt.',
  'accounts.pending.discardConfirm': 'Bekræft, at du opgiver',
  'accounts.pending.keep': 'Behold',
  'accounts.pending.lostSend':
    'En meddelelse, der ventede på at blive sendt, kan være gået tabt: kontoens lokale cache var beskadiget og kunne ikke læses. Kontrollér de sendte elementer, og send meddelelsen igen om nødvendigt.',
  'accounts.pending.lostSendRead': 'Forstået',
};
