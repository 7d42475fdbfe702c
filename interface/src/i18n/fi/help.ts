export const help = {
  'help.title': 'Ohje',
  'help.close': 'Sulje ohje',
  'help.ask.label': 'Kysymyksesi sovelluksesta',
  'help.ask.submit': 'Kysy',
  'help.ask.unknown':
    'En tiedä: mikään Voldranen ohjeistuksessa ei vastaa tähän kysymykseen. Tässä tieto siitä, keneltä voit kysyä.',
  'help.ask.contact': 'Organisaatiosi tuki tai täydellinen käyttöopas (README.md).',
  'help.fallback.pending':
    'Kirjoitetusta ohjeesta ei löytynyt mitään: Hestramo hakee ohjeistuksesta…',
  'help.fallback.unavailable':
    'Hestramoon ei saada yhteyttä: vain tuotteen kirjoitettua ohjetta on käytetty.',
  'help.fallback.disabled':
    'Hestramo ei ole käytössä: vain tuotteen kirjoitettua ohjetta on käytetty.',
  'help.source': 'Lähde: {source}',
  'help.topics': 'Usein kysytyt kysymykset',
  'help.plan': 'Voin tehdä sen puolestasi:',
  'help.mail.q1': 'Miten tunnistan petollisen viestin?',
  'help.mail.a1':
    'Tarkista lähettäjän todellinen osoite, suhtaudu varauksella odottamattomiin linkkeihin ja liitteisiin ja käytä epäselvissä tapauksissa lukuruudun ilmoituspainiketta.',
  'help.mail.q2': 'Miten haen viestejä ja luon lajittelusääntöjä?',
  'help.mail.a2':
    'Kirjoita hakusanat luettelon hakukenttään; säännöt luodaan kohdassa Asetukset > Säännöt, ja ne siirtävät saapuvat viestit valittuun kansioon.',
  'help.mail.q3': 'Miten salaan viestin päästä päähän?',
  'help.mail.a3':
    'Tämä työasema ei allekirjoita eikä salaa viestejä. Kun ”Vaadi salaus lähetettäessä” on valittuna, lähetys estetään ja kirjoitusikkuna kertoo syyn.',
  'help.mail.q4': 'Miten luon, nimeän uudelleen tai poistan kansion?',
  'help.mail.a4':
    'Kansioluettelon alla ”Uusi kansio” luo kansion; ”Lisää toimintoja” nimeää valitun kansion uudelleen tai poistaa sen vahvistuksen jälkeen.',
  'help.contacts.q1': 'Miten lisään yhteystiedon osoitekirjaan?',
  'help.contacts.a1':
    'Yhteystiedot-paneelissa ”Uusi yhteystieto” avaa kortin; viestistä toiminto ”Lisää yhteystietoihin” ottaa lähettäjän nimen ja osoitteen.',
  'help.agenda.q1': 'Miten luon tapahtuman kalenteriin?',
  'help.agenda.a1':
    'Napsauta Kalenteri-paneelissa aikaväliä tai ”Uusi tapahtuma”; tapahtuman voi luoda myös avoimesta viestistä.',
  'help.tasks.q1': 'Miten seuraan tehtäviäni ja niiden määräpäiviä?',
  'help.tasks.a1':
    'Tehtävät-paneeli luettelee tehtäväsi; kullakin voi olla määräpäivä, tärkeysaste ja muistutus. Myöhässä olevat tehtävät lasketaan kuvakkeeseen.',
  'help.notes.q1': 'Mihin teen muistiinpanoja?',
  'help.notes.a1':
    'Muistiinpanot-paneeli säilyttää muistiinpanosi luetteloittain ja synkronoi ne laitteidesi kanssa.',
  'help.feeds.q1': 'Miten seuraan syötettä?',
  'help.feeds.a1':
    'Liitä syötteen https-osoite Syötteet-paneeliin ja valitse ”Seuraa”; lukemattomat artikkelit lasketaan kuvakkeeseen.',
  'help.settings.q1': 'Mistä säädän sovellusta?',
  'help.settings.a1':
    'Palkin alaosan ratas avaa Asetukset: ulkoasu, suojaus, ilmoitukset, tilit, pikanäppäimet ja avustaja.',
  'help.settings.q2': 'Miten offline-tallennus toimii?',
  'help.settings.a2':
    'Viestit säilytetään salattuina työasemalla; offline-säilytyksen kesto asetetaan kohdassa Asetukset > Tallennus.',
  'help.settings.q3': 'Miten lisään IMAP-postilaatikon?',
  'help.settings.a3':
    'Asetukset > Tilit > Lisää: anna osoite, käyttäjätunnus ja salasana; IMAP- ja SMTP-palvelimet haetaan mahdollisuuksien mukaan.',
  'help.settings.q4': 'Miten siirrän tilini toiselle laitteelle?',
  'help.settings.a4':
    'Yhdistä uusi laite valmistajan tililtä näytetyllä koodilla tai QR-koodilla ja vahvista sitten kirjautuminen selaimessa.',
  'help.lomerand.q1': 'Miten siirrän vanhan sähköpostipalvelun?',
  'help.lomerand.a1':
    'Asetusten Siirto-osio kopioi viestit, kalenterit ja yhteystiedot vanhasta postilaatikosta ja kirjaa lokiin jokaisen kierroksen.',
  'help.addons.q1': 'Miten asennan moduulin?',
  'help.addons.a1':
    'Moduulit-paneeli näyttää luettelon; jokainen allekirjoitettu moduuli ilmoittaa pyytämänsä oikeudet ennen käyttöönottoa.',
  'help.addons.q2': 'Miten peruutan moduulin oikeudet?',
  'help.addons.a2':
    'Peruuta oikeus tai poista moduuli käytöstä sen tiedoissa; ”Peruuta kaikki” peruuttaa kaikki oikeudet.',
  'help.validation.q1':
    'Miten vahvistan terveydenhuollon suojatun viestipalvelun kautta saapuneet lausunnot?',
  'help.validation.a1':
    'Odottavat lausunnot näkyvät Vahvistus-paneelissa odottamisen syineen; vahvista tai hylkää kukin.',
};
