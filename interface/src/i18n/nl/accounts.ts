export const accounts = {
  'agent.error.internal': 'De lokale maildienst is op een fout gestuit.',
  'agent.error.stopped': 'De lokale maildienst is gestopt.',
  'agent.error.unavailable': 'De lokale maildienst is niet gestart.',
  'agent.error.writeFailed': 'De lokale maildienst ontvangt geen verzoeken meer.',
  'agent.error.timeout': 'De lokale maildienst heeft niet op tijd geantwoord.',
  'agent.error.unknownMethod': 'De lokale maildienst biedt deze functie niet aan.',
  'agent.error.requestTooLong': 'Het verzoek is te groot: de bijlagen zijn te zwaar.',
  'agent.error.notProvisionable':
    'Dit account kan niet aan PRAVELON worden overgedragen: de instellingen zijn onvolledig.',
  'agent.error.folderNotFound':
    'Deze map bestaat niet meer op de server: hij is daar verwijderd of hernoemd.',
  'agent.error.localFolderNotFound':
    'Deze map staat niet meer in de kopie op deze computer. Probeer het opnieuw na de volgende synchronisatie.',
  'agent.error.sourceUnavailableOffline':
    'De bron van dit bericht wordt niet op deze computer bewaard en kan offline niet worden opgehaald.',
  'agent.error.bodyUnavailableOffline':
    'De inhoud van dit bericht wordt niet op deze computer bewaard en kan offline niet worden opgehaald: de bijlage kan niet worden geopend.',
  'agent.error.attachmentNotFound': 'Deze bijlage is niet in het bericht te vinden.',
  'agent.error.connectionLost':
    'De verbinding met de mailserver is tijdens de bewerking verbroken en kon niet worden hersteld. Probeer het zo meteen opnieuw.',
  'agent.error.serverSlow':
    'De mailserver antwoordt te traag: de bewerking is afgebroken. Probeer het later opnieuw.',
  'agent.error.serverAnswerTooLarge':
    'De mailserver stuurde een antwoord dat te groot is om te lezen: de bewerking is afgebroken.',
  'agent.error.accountOffline':
    'De mailserver is niet bereikbaar: alleen de mail die al op deze computer staat, is beschikbaar.',
  'agent.error.oauthProviderUnreachable':
    'De aanmeldprovider is niet bereikbaar. Controleer de netwerkverbinding en probeer het opnieuw.',
  'agent.error.oauthProviderUnavailable':
    'De aanmeldprovider is op dit moment niet beschikbaar. Probeer het later opnieuw.',
  'agent.error.oauthRecordInvalid':
    'De opgeslagen aanmelding voor deze mailbox kan niet meer worden gebruikt: verbind de mailbox opnieuw.',
  'agent.error.diskFull':
    'Schijf vol: maak ruimte vrij op de schijf (leeg de prullenbak, verwijder grote bestanden) en probeer het opnieuw.',
  'agent.error.keyringLocked':
    'Niet bewaard: sleutelbos vergrendeld. Ontgrendel de systeemsleutelbos en kies ‘Opnieuw proberen’ in de melding; tot dan wordt niets opgeslagen.',
  'agent.error.storesShut':
    'Niet bewaard: uw opgeslagen gegevens blijven gesloten omdat de wachtwoordopslag beschadigd is (zie de melding).',
  'agent.error.localPortTaken':
    'Een ander programma bezet de lokale poort die de dienst van deze invoegtoepassing gebruikt: er is niets naar verzonden.',
  'accounts.localAgent.unavailable':
    'De lokale maildienst is niet gestart: uw echte mailboxen zijn niet bereikbaar en er wordt niets verzonden. Start VOLDRANE opnieuw; komt deze melding terug, dan moet de installatie worden gecontroleerd.',
  'accounts.refused.notice':
    'Wachtwoord geweigerd door de server: {accounts}. Voer het nieuwe in om weer mail te ontvangen en te verzenden.',
  'accounts.refused.action': 'Nieuw wachtwoord invoeren',
  'accounts.offline.nextTry': 'Volgende automatische poging om {time}.',
  'accounts.offline.notice':
    'Offline: {accounts}. Al gesynchroniseerde mail blijft leesbaar; uw verzendingen en acties gaan weg zodra de verbinding automatisch is hersteld.',
  'accounts.mailto.noMailbox':
    'Een mailto:-link wacht: voeg eerst een mailbox toe, daarna opent het bericht.',
  'accounts.mailto.editorBusy':
    'Een mailto:-link wacht: het bericht ervan opent zodra het bericht dat u schrijft is verzonden of gesloten.',
  'accounts.keyStore.file':
    'Op deze werkplek reageert geen systeemsleutelbos (Secret Service): de sleutel die uw gegevens versleutelt, staat in een bestand dat alleen u kunt lezen. Installeer gnome-keyring (of een andere Secret Service, zoals KeePassXC) en start VOLDRANE opnieuw: de sleutel wordt daarin opgeslagen en het bestand verwijderd.',
  'accounts.keyStore.memory':
    'Er reageert geen systeemsleutelbos (Secret Service) en de sleutel van uw opgeslagen gegevens is niet te vinden: niets van wat u nu doet, blijft bewaard na het afsluiten. Installeer of start gnome-keyring (of een andere Secret Service) en start VOLDRANE opnieuw.',
  'accounts.keyStore.fileLocked':
    'De systeemsleutelbos is vergrendeld: de sleutel die uw gegevens versleutelt, blijft in een bestand dat alleen u kunt lezen. Ontgrendel de sleutelbos en probeer het opnieuw: de sleutel wordt erin opgeslagen en het bestand verwijderd.',
  'accounts.keyStore.fileNoKeyring':
    'Op deze computer is nog geen sleutelbos aangemaakt, of het venster dat er een aanmaakt is geannuleerd: de sleutel die uw gegevens versleutelt, wordt bewaard in een bestand dat alleen u kunt lezen. Maak de sleutelbos aan (of ontgrendel hem) wanneer het systeem erom vraagt en probeer het opnieuw: de sleutel wordt erin opgeslagen en het bestand verwijderd.',
  'accounts.keyStore.fileRefused':
    'De systeemsleutelbos antwoordde maar weigerde de sleutel te bewaren die uw gegevens versleutelt: die blijft in een bestand dat alleen u kunt lezen. Controleer of de sleutelbos nieuwe items aanneemt (hij kan alleen-lezen of vol zijn) en probeer het opnieuw: de sleutel wordt erin opgeslagen en het bestand verwijderd.',
  'accounts.keyStore.locked':
    'De systeemsleutelbos is vergrendeld of geeft de sleutel van uw opgeslagen gegevens niet: ze blijven intact maar gesloten, en niets wat u nu doet wordt bewaard. Ontgrendel de sleutelbos en probeer het opnieuw.',
  'accounts.keyStore.noKeyring':
    'Op deze computer is geen sleutelbos geopend, of het venster dat er een aanmaakt is geannuleerd: de sleutel van uw opgeslagen gegevens is niet te vinden. Ze blijven intact maar gesloten, en niets wat u nu doet wordt bewaard. Ontgrendel de sleutelbos die deze sleutel bewaart (of maak hem aan) en probeer het opnieuw.',
  'accounts.keyStore.retry': 'Opnieuw proberen',
  'accounts.storesSetAside':
    'Opgeslagen gegevens waren onleesbaar: VOLDRANE is zonder ze gestart, leeg. Beschadigde kopieën bewaard: {stores}.',
  'accounts.cacheSetAside':
    'De offline kopie van de e-mail van {account} was onleesbaar: die is apart gezet en de e-mail wordt opnieuw van de server gelezen. Beschadigde kopie bewaard: {aside}.',
  'accounts.storesShut':
    'De wachtwoordopslag is beschadigd: {file}. Die blijft zoals hij is en VOLDRANE is gestart zonder uw opgeslagen gegevens: niets wat u nu doet wordt bewaard. Bewaar dit bestand en neem contact op met uw ondersteuning.',
  'accounts.connectError': 'Kan geen verbinding maken met {account}: {reason}',
  'accounts.setup.title': 'Voeg uw eerste mailbox toe',
  'accounts.setup.message':
    'Op deze werkplek is nog geen mailbox ingesteld. Voeg in de instellingen een MSSanté-mailbox of een ander e-mailaccount toe.',
  'accounts.setup.open': 'Mailbox toevoegen',
  'accounts.demo.name': 'Demonstratieaccount',
  'accounts.demo.notice':
    'Demonstratiemodus: de lokale dienst is niet bereikbaar. De getoonde berichten zijn voorbeelden in het geheugen; er wordt niets opgeslagen of verzonden.',
};

export const pending = {
  'accounts.pending.title': 'Acties die wachten op de server ({count})',
  'accounts.pending.send': 'Verzenden van “{subject}”',
  'accounts.pending.move': 'Verplaatsen van “{subject}”',
  'accounts.pending.delete': 'Verwijderen van “{subject}”',
  'accounts.pending.flags': 'Markeren van “{subject}”',
  'accounts.pending.receipt': 'Leesbevestiging voor “{subject}”',
  'accounts.pending.noSubject': '(geen onderwerp)',
  'accounts.pending.recipientsRefused': 'Door de server geweigerde ontvangers: {addresses}',
  'accounts.pending.serverUnreachable':
    'Verzendserver onbereikbaar: het bericht gaat vanzelf weg zodra de server antwoordt.',
  'accounts.pending.retry': 'Opnieuw proberen',
  'accounts.pending.discard': 'Opgeven',
  'accounts.pending.discardWarning':
    'Deze actie wordt nooit op de server uitgevoerd: het bericht of de wijziging gaat verloren.',
  'accounts.pending.discardConfirm': 'Opgeven bevestigen',
  'accounts.pending.keep': 'Behouden',
  'accounts.pending.lostSend':
    'Een bericht dat op verzending wachtte, is mogelijk verloren gegaan: de lokale cache van dit account was beschadigd en kon niet worden gelezen. Controleer de verzonden items en verstuur het bericht zo nodig opnieuw.',
  'accounts.pending.lostSendRead': 'Begrepen',
};
