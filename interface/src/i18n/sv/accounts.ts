export const accounts = {
  'agent.error.internal': 'Den lokala e-posttjänsten stötte på ett fel.',
  'agent.error.stopped': 'Den lokala e-posttjänsten har stoppats.',
  'agent.error.unavailable': 'Den lokala e-posttjänsten startade inte.',
  'agent.error.writeFailed': 'Den lokala e-posttjänsten tar inte längre emot förfrågningar.',
  'agent.error.timeout': 'Den lokala e-posttjänsten svarade inte i tid.',
  'agent.error.unknownMethod': 'Den lokala e-posttjänsten erbjuder inte den här funktionen.',
  'agent.error.requestTooLong': 'Förfrågan är för stor: bilagorna är för tunga.',
  'agent.error.notProvisionable':
    'Det här kontot kan inte lämnas över till PRAVELON: dess inställningar är ofullständiga.',
  'agent.error.folderNotFound':
    'Den här mappen finns inte längre på servern: den har tagits bort eller bytt namn där.',
  'agent.error.localFolderNotFound':
    'Den här mappen finns inte längre i kopian på den här datorn. Försök igen efter nästa synkronisering.',
  'agent.error.sourceUnavailableOffline':
    'Källan till det här meddelandet sparas inte på den här datorn och kan inte hämtas offline.',
  'agent.error.bodyUnavailableOffline':
    'Innehållet i det här meddelandet sparas inte på den här datorn och kan inte hämtas offline: bilagan kan inte öppnas.',
  'agent.error.attachmentNotFound': 'Bilagan finns inte i meddelandet.',
  'agent.error.connectionLost':
    'Anslutningen till e-postservern bröts under åtgärden och kunde inte återupprättas. Försök igen om en stund.',
  'agent.error.serverSlow':
    'E-postservern svarar för långsamt: åtgärden avbröts. Försök igen senare.',
  'agent.error.serverAnswerTooLarge':
    'E-postservern skickade ett svar som är för stort för att läsas: åtgärden avbröts.',
  'agent.error.accountOffline':
    'E-postservern kan inte nås: endast den e-post som redan finns på den här datorn är tillgänglig.',
  'agent.error.oauthProviderUnreachable':
    'Inloggningsleverantören går inte att nå. Kontrollera nätverksanslutningen och försök igen.',
  'agent.error.oauthProviderUnavailable':
    'Inloggningsleverantören är inte tillgänglig just nu. Försök igen senare.',
  'agent.error.oauthRecordInvalid':
    'Den sparade inloggningen för den här postlådan kan inte längre användas: anslut postlådan igen.',
  'agent.error.diskFull':
    'Disken är full: frigör utrymme på disken (töm papperskorgen, ta bort stora filer) och försök sedan igen.',
  'agent.error.keyringLocked':
    'Inte sparat: nyckelringen är låst. Lås upp systemets nyckelring och välj ”Försök igen” i fältet; tills dess sparas ingenting.',
  'agent.error.storesShut':
    'Inte sparat: dina sparade data förblir stängda eftersom lösenordsförrådet är skadat (se fältet).',
  'agent.error.localPortTaken':
    'Ett annat program håller den lokala port som tilläggets tjänst använder: ingenting skickades till det.',
  'accounts.localAgent.unavailable':
    'Den lokala e-posttjänsten startade inte: dina riktiga postlådor går inte att nå och ingenting skickas. Starta om VOLDRANE; om meddelandet återkommer måste installationen kontrolleras.',
  'accounts.refused.notice':
    'Lösenordet nekades av servern: {accounts}. Ange det nya för att ta emot och skicka e-post igen.',
  'accounts.refused.action': 'Ange det nya lösenordet',
  'accounts.offline.nextTry': 'Nästa automatiska försök kl. {time}.',
  'accounts.offline.notice':
    'Offline: {accounts}. Redan synkroniserad e-post går att läsa; dina utskick och åtgärder skickas så snart anslutningen automatiskt är tillbaka.',
  'accounts.mailto.noMailbox':
    'En mailto:-länk väntar: lägg först till en brevlåda, så öppnas meddelandet sedan.',
  'accounts.mailto.editorBusy':
    'En mailto:-länk väntar: dess meddelande öppnas så snart det du skriver har skickats eller stängts.',
  'accounts.keyStore.file':
    'Ingen systemnyckelring (Secret Service) svarar på den här arbetsstationen: nyckeln som krypterar dina data förvaras i en fil som bara du kan läsa. Installera gnome-keyring (eller en annan Secret Service, till exempel KeePassXC) och starta om VOLDRANE: nyckeln flyttas dit och filen raderas.',
  'accounts.keyStore.memory':
    'Ingen systemnyckelring (Secret Service) svarar och nyckeln till dina sparade data kan inte hittas: inget av det du gör nu sparas när programmet stängs. Installera eller starta gnome-keyring (eller en annan Secret Service) och starta om VOLDRANE.',
  'accounts.keyStore.fileLocked':
    'Systemets nyckelring är låst: nyckeln som krypterar dina data ligger kvar i en fil som bara du kan läsa. Lås upp nyckelringen och försök igen: nyckeln flyttas dit och filen tas bort.',
  'accounts.keyStore.fileNoKeyring':
    'Ingen nyckelring har skapats på den här datorn ännu, eller så avbröts fönstret som skapar den: nyckeln som krypterar dina data sparas i en fil som bara du kan läsa. Skapa nyckelringen (eller lås upp den) när systemet ber om det och försök igen: nyckeln flyttas dit och filen tas bort.',
  'accounts.keyStore.fileRefused':
    'Systemets nyckelring svarade men vägrade spara nyckeln som krypterar dina data: den ligger kvar i en fil som bara du kan läsa. Kontrollera att nyckelringen tar emot nya objekt (den kan vara skrivskyddad eller full) och försök igen: nyckeln flyttas dit och filen tas bort.',
  'accounts.keyStore.locked':
    'Systemets nyckelring är låst eller lämnar inte ut nyckeln till dina sparade data: de förblir intakta men stängda, och inget du gör nu sparas. Lås upp nyckelringen och försök igen.',
  'accounts.keyStore.noKeyring':
    'Ingen nyckelring är öppen på den här datorn, eller så avbröts fönstret som skapar den: nyckeln till dina sparade data går inte att hitta. De förblir intakta men stängda, och inget du gör nu sparas. Skapa eller lås upp nyckelringen som har den här nyckeln och försök igen.',
  'accounts.keyStore.retry': 'Försök igen',
  'accounts.storesSetAside':
    'Vissa sparade data gick inte att läsa: VOLDRANE startade utan dem, tomma. Skadade kopior sparade: {stores}.',
  'accounts.cacheSetAside':
    'Offlinekopian av e-posten för {account} gick inte att läsa: den har lagts åt sidan och e-posten läses in igen från servern. Skadad kopia sparad: {aside}.',
  'accounts.storesShut':
    'Lösenordslagret är skadat: {file}. Det lämnas som det är och VOLDRANE startade utan dina sparade data: inget du gör nu sparas. Behåll filen och kontakta din support.',
  'accounts.connectError': 'Det går inte att ansluta till {account}: {reason}',
  'accounts.setup.title': 'Lägg till din första postlåda',
  'accounts.setup.message':
    'Ingen postlåda har ännu konfigurerats på den här arbetsstationen. Lägg till en MSSanté-postlåda eller ett annat e-postkonto i inställningarna.',
  'accounts.setup.open': 'Lägg till en postlåda',
  'accounts.demo.name': 'Demokonto',
  'accounts.demo.notice':
    'Demoläge: den lokala tjänsten går inte att nå. Meddelandena som visas är exempel i minnet; ingenting sparas eller skickas.',
};

export const pending = {
  'accounts.pending.title': 'Åtgärder som väntar på servern ({count})',
  'accounts.pending.send': 'Skickar ”{subject}”',
  'accounts.pending.move': 'Flyttar ”{subject}”',
  'accounts.pending.delete': 'Raderar ”{subject}”',
  'accounts.pending.flags': 'Markerar ”{subject}”',
  'accounts.pending.receipt': 'Läskvitto för ”{subject}”',
  'accounts.pending.noSubject': '(inget ämne)',
  'accounts.pending.recipientsRefused': 'Mottagare som servern avvisade: {addresses}',
  'accounts.pending.serverUnreachable':
    'Utgående server kan inte nås: meddelandet skickas av sig självt så snart servern svarar.',
  'accounts.pending.retry': 'Försök igen',
  'accounts.pending.discard': 'Ge upp',
  'accounts.pending.discardWarning':
    'Den här åtgärden kommer aldrig att utföras på servern: meddelandet eller ändringen går förlorad.',
  'accounts.pending.discardConfirm': 'Bekräfta att ge upp',
  'accounts.pending.keep': 'Behåll',
  'accounts.pending.lostSend':
    'Ett meddelande som väntade på att skickas kan ha gått förlorat: kontots lokala cache var skadad och kunde inte läsas. Kontrollera skickade objekt och skicka meddelandet igen vid behov.',
  'accounts.pending.lostSendRead': 'Jag förstår',
};
