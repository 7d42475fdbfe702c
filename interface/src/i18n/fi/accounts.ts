export const accounts = {
  'agent.error.internal': 'Paikallinen sähköpostipalvelu kohtasi virheen.',
  'agent.error.stopped': 'Paikallinen sähköpostipalvelu on pysähtynyt.',
  'agent.error.unavailable': 'Paikallinen sähköpostipalvelu ei käynnistynyt.',
  'agent.error.writeFailed': 'Paikallinen sähköpostipalvelu ei enää vastaanota pyyntöjä.',
  'agent.error.timeout': 'Paikallinen sähköpostipalvelu ei vastannut ajoissa.',
  'agent.error.unknownMethod': 'Paikallinen sähköpostipalvelu ei tarjoa tätä toimintoa.',
  'agent.error.requestTooLong': 'Pyyntö on liian suuri: liitteet ovat liian raskaita.',
  'agent.error.notProvisionable':
    'Tätä tiliä ei voi luovuttaa PRAVELONille: sen asetukset ovat puutteelliset.',
  'agent.error.folderNotFound':
    'Tätä kansiota ei enää ole palvelimella: se on poistettu tai nimetty uudelleen siellä.',
  'agent.error.localFolderNotFound':
    'Tätä kansiota ei ole enää tälle tietokoneelle tallennetussa kopiossa. Yritä uudelleen seuraavan synkronoinnin jälkeen.',
  'agent.error.sourceUnavailableOffline':
    'Tämän viestin lähdettä ei säilytetä tällä tietokoneella, eikä sitä voi noutaa offline-tilassa.',
  'agent.error.bodyUnavailableOffline':
    'Tämän viestin sisältöä ei säilytetä tällä tietokoneella, eikä sitä voi noutaa offline-tilassa: liitettä ei voi avata.',
  'agent.error.attachmentNotFound': 'Tätä liitettä ei löydy viestistä.',
  'agent.error.connectionLost':
    'Yhteys sähköpostipalvelimeen katkesi toiminnon aikana, eikä sitä voitu palauttaa. Yritä hetken kuluttua uudelleen.',
  'agent.error.serverSlow':
    'Sähköpostipalvelin vastaa liian hitaasti: toiminto keskeytettiin. Yritä myöhemmin uudelleen.',
  'agent.error.serverAnswerTooLarge':
    'Sähköpostipalvelin lähetti vastauksen, joka on liian suuri luettavaksi: toiminto keskeytettiin.',
  'agent.error.accountOffline':
    'Sähköpostipalvelimeen ei saada yhteyttä: vain tälle tietokoneelle jo tallennettu posti on käytettävissä.',
  'agent.error.oauthProviderUnreachable':
    'Kirjautumispalveluun ei saada yhteyttä. Tarkista verkkoyhteys ja yritä uudelleen.',
  'agent.error.oauthProviderUnavailable':
    'Kirjautumispalvelu ei ole juuri nyt käytettävissä. Yritä myöhemmin uudelleen.',
  'agent.error.oauthRecordInvalid':
    'Tälle postilaatikolle tallennettua kirjautumista ei voi enää käyttää: yhdistä postilaatikko uudelleen.',
  'agent.error.diskFull':
    'Levy on täynnä: vapauta tilaa levyltä (tyhjennä roskakori, poista suuria tiedostoja) ja yritä sitten uudelleen.',
  'agent.error.keyringLocked':
    'Ei tallennettu: avainnippu on lukittu. Avaa järjestelmän avainnippu ja valitse ilmoituspalkista ”Yritä uudelleen”; siihen asti mitään ei tallenneta.',
  'agent.error.storesShut':
    'Ei tallennettu: tallennetut tietosi pysyvät suljettuina, koska salasanavarasto on vioittunut (katso ilmoituspalkki).',
  'agent.error.localPortTaken':
    'Toinen ohjelma varaa lisäosan palvelun käyttämän paikallisen portin: sille ei lähetetty mitään.',
  'accounts.localAgent.unavailable':
    'Paikallinen postipalvelu ei käynnistynyt: todellisiin postilaatikoihisi ei saada yhteyttä eikä mitään lähetetä. Käynnistä VOLDRANE uudelleen; jos ilmoitus palaa, asennus on tarkistettava.',
  'accounts.refused.notice':
    'Palvelin hylkäsi salasanan: {accounts}. Anna uusi salasana, jotta voit taas vastaanottaa ja lähettää postia.',
  'accounts.refused.action': 'Anna uusi salasana',
  'accounts.offline.nextTry': 'Seuraava automaattinen yritys klo {time}.',
  'accounts.offline.notice':
    'Offline-tilassa: {accounts}. Jo synkronoitu posti on luettavissa; lähetyksesi ja toimintosi lähtevät heti, kun yhteys palautuu automaattisesti.',
  'accounts.mailto.noMailbox':
    'mailto:-linkki odottaa: lisää ensin postilaatikko, niin viesti avautuu sen jälkeen.',
  'accounts.mailto.editorBusy':
    'mailto:-linkki odottaa: sen viesti avautuu, kun kirjoitettava viesti on lähetetty tai suljettu.',
  'accounts.keyStore.file':
    'Mikään järjestelmän avainnippu (Secret Service) ei vastaa tällä työasemalla: tietojasi salaava avain säilytetään tiedostossa, jota vain sinä voit lukea. Asenna gnome-keyring (tai muu Secret Service, kuten KeePassXC) ja käynnistä VOLDRANE uudelleen: avain siirretään sinne ja tiedosto poistetaan.',
  'accounts.keyStore.memory':
    'Mikään järjestelmän avainnippu (Secret Service) ei vastaa, eikä tallennettujen tietojesi avainta löydy: mitään nyt tekemääsi ei säilytetä sulkemisen jälkeen. Asenna tai käynnistä gnome-keyring (tai muu Secret Service) ja käynnistä VOLDRANE uudelleen.',
  'accounts.keyStore.fileLocked':
    'Järjestelmän avainnippu on lukittu: tietojesi salausavain säilyy tiedostossa, jonka vain sinä voit lukea. Avaa avainnippu ja yritä uudelleen: avain siirretään sinne ja tiedosto poistetaan.',
  'accounts.keyStore.fileNoKeyring':
    'Tähän tietokoneeseen ei ole vielä luotu avainnippua, tai sen luova ikkuna peruttiin: tietojesi salausavain säilytetään tiedostossa, jonka vain sinä voit lukea. Luo avainnippu (tai avaa se), kun järjestelmä pyytää, ja yritä uudelleen: avain siirretään sinne ja tiedosto poistetaan.',
  'accounts.keyStore.fileRefused':
    'Järjestelmän avainnippu vastasi mutta kieltäytyi säilyttämästä tietojesi salausavainta: avain säilyy tiedostossa, jonka vain sinä voit lukea. Tarkista, että avainnippu ottaa vastaan uusia kohteita (se voi olla vain luku -tilassa tai täynnä), ja yritä uudelleen: avain siirretään sinne ja tiedosto poistetaan.',
  'accounts.keyStore.locked':
    'Järjestelmän avainnippu on lukittu tai se ei anna tallennettujen tietojesi avainta: tiedot pysyvät ehjinä mutta suljettuina, eikä mitään nyt tekemääsi säilytetä. Avaa avainnippu ja yritä uudelleen.',
  'accounts.keyStore.noKeyring':
    'Tässä tietokoneessa ei ole avointa avainnippua, tai sen luova ikkuna peruttiin: tallennettujen tietojesi avainta ei löydy. Tiedot pysyvät ehjinä mutta suljettuina, eikä mitään nyt tekemääsi säilytetä. Luo tai avaa avainnippu, jossa tämä avain on, ja yritä uudelleen.',
  'accounts.keyStore.retry': 'Yritä uudelleen',
  'accounts.storesSetAside':
    'Osa tallennetuista tiedoista oli lukukelvottomia: VOLDRANE käynnistyi ilman niitä, tyhjänä. Vioittuneet kopiot säilytetty: {stores}.',
  'accounts.cacheSetAside':
    'Tilin {account} postin offline-kopio oli lukukelvoton: se siirrettiin sivuun, ja posti luetaan uudelleen palvelimelta. Vioittunut kopio säilytetty: {aside}.',
  'accounts.storesShut':
    'Salasanavarasto on vioittunut: {file}. Se jätetään ennalleen, ja VOLDRANE käynnistyi ilman tallennettuja tietojasi: mitään nyt tekemääsi ei säilytetä. Säilytä tämä tiedosto ja ota yhteys tukeen.',
  'accounts.connectError': 'Yhteyttä ei voi muodostaa ({account}): {reason}',
  'accounts.setup.title': 'Lisää ensimmäinen postilaatikkosi',
  'accounts.setup.message':
    'Tälle työasemalle ei ole vielä määritetty postilaatikkoa. Lisää MSSanté-postilaatikko tai muu sähköpostitili asetuksista.',
  'accounts.setup.open': 'Lisää postilaatikko',
  'accounts.demo.name': 'Esittelytili',
  'accounts.demo.notice':
    'Esittelytila: paikalliseen palveluun ei saada yhteyttä. Näytetyt viestit ovat muistissa pidettäviä esimerkkejä; mitään ei tallenneta eikä lähetetä.',
};

export const pending = {
  'accounts.pending.title': 'Palvelinta odottavat toiminnot ({count})',
  'accounts.pending.send': 'Lähetetään: ”{subject}”',
  'accounts.pending.move': 'Siirretään: ”{subject}”',
  'accounts.pending.delete': 'Poistetaan: ”{subject}”',
  'accounts.pending.flags': 'Merkitään: ”{subject}”',
  'accounts.pending.receipt': 'Lukukuittaus: ”{subject}”',
  'accounts.pending.noSubject': '(ei aihetta)',
  'accounts.pending.recipientsRefused': 'Palvelimen hylkäämät vastaanottajat: {addresses}',
  'accounts.pending.serverUnreachable':
    'Lähetyspalvelimeen ei saada yhteyttä: viesti lähtee itsestään heti, kun palvelin vastaa.',
  'accounts.pending.retry': 'Yritä uudelleen',
  'accounts.pending.discard': 'Luovu',
  'accounts.pending.discardWarning':
    'Tätä toimintoa ei koskaan suoriteta palvelimella: viesti tai muutos menetetään.',
  'accounts.pending.discardConfirm': 'Vahvista luopuminen',
  'accounts.pending.keep': 'Säilytä',
  'accounts.pending.lostSend':
    'Lähetystä odottanut viesti on voinut kadota: tämän tilin paikallinen välimuisti oli vioittunut eikä sitä voitu lukea. Tarkista lähetetyt kohteet ja lähetä viesti tarvittaessa uudelleen.',
  'accounts.pending.lostSendRead': 'Selvä',
};
