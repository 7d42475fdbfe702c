/** Finnish: the same keys and placeholders as the French pack. */

import type { Pack } from './pack.ts';

export const fi: Pack = {
  boot: {
    agentUnreachable: 'Agenttiin ei saada yhteyttä: {message}',
    loadFailed: 'Tätä näkymää ei voitu ladata: {message}',
  },
  auth: {
    title: 'Kirjautuminen vaaditaan',
    body: 'PRAVELON tiivistää kirjeenvaihtosi: kirjaudu Zortak-tunnuksellasi jatkaaksesi.',
    button: 'Kirjaudu Zortakilla',
    noAccount: 'Eikö sinulla ole vielä tiliä?',
    registerLink: 'Luo Zortak-tili',
    framed:
      'Kirjautuminen tehdään erikseen avatussa PRAVELON-välilehdessä, ei sähköpostiohjelmassa: avaa http://127.0.0.1:7845 selaimessasi, kirjaudu ja palaa sitten tänne.',
  },
  accountAdd: {
    failedTitle: 'Postilaatikkoa ei voitu lisätä',
    title: 'Lisää postilaatikkosi',
    repairTitle: 'Korjaa tunnistetiedot: {address}',
    body: 'PRAVELON noutaa postilaatikon tällä työasemalla eikä lähetä mitään: ei vastauksia eikä viestejä. Tunnistetiedot pysyvät tällä laitteella.',
    operatorLabel: 'Postilaatikon tyyppi',
    operatorStandard: 'Tavallinen postilaatikko',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Osoite',
    passwordLabel: 'Sovellussalasana',
    passwordHint:
      'Luodaan sähköpostipalvelusi suojausasetuksissa; se ei välttämättä ole tavallinen salasanasi.',
    tokenLabel: 'Pro Santé Connect -tunniste',
    tokenHint: 'Saadaan kirjautumalla CPS- tai e-CPS-kortilla.',
    advanced: 'Lisäasetukset',
    hostLabel: 'IMAP-palvelin',
    hostPlaceholder: 'tunnistetaan automaattisesti',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Portti',
    secureLabel: 'Salaus',
    secureAuto: 'Automaattinen',
    secureYes: 'Kyllä (TLS)',
    secureNo: 'Ei (STARTTLS / salaamaton)',
    mailboxLabel: 'Kansio',
    submit: 'Testaa ja yhdistä',
    cancel: 'Peruuta',
  },
  nav: {
    switchAccount: 'Vaihda tiliä (nykyinen: {address})',
    resizeSidebar: 'Muuta kansiosarakkeen leveyttä',
    resizeList: 'Muuta luettelon leveyttä',
    settings: 'Asetukset',
    settingsUndeclared: 'Asetukset — asennuksen tilaa ei ole koskaan ilmoitettu',
    publisher: 'Julkaisija: CALWEND',
    noAccount: 'ei tiliä',
    skipToContent: 'Siirry sisältöön',
    unreadCount: { one: '{n} lukematon', other: '{n} lukematonta' },
  },
  privacy: {
    localLabel: 'Paikallinen käsittely',
    localNote: 'Mitään tietoja ei lähde tältä laitteelta.',
    unencryptedLabel: 'Salaamaton tietovarasto',
    unencryptedNote: 'Noudetut viestit säilytetään tällä työasemalla ilman tietovaraston salausta.',
  },
  releve: {
    pending: 'Ensimmäinen nouto käynnissä…',
    lastAt: 'Posti noudettu klo {time}',
    failed: 'Postin nouto epäonnistuu',
    failedNote: 'Katsaus näyttää vain jo noudetun.',
    staleNote:
      'Yksikään nouto ei ole vielä onnistunut — katsaus näyttää vain tietovarastossa jo olevan.',
    since: 'Alkaen {date}',
    lastGood: 'Viimeisin onnistunut nouto: {date}',
    neverGood: 'Yksikään nouto ei ole vielä onnistunut',
    serverAnswer: 'Palvelimen vastaus: {detail}',
    repair: 'Korjaa tunnistetiedot',
    problem: {
      auth: {
        title: 'Palvelin hylkäsi tunnistetiedot',
        action: 'Sovellussalasana on ehkä vanhentunut tai peruttu: anna uusi.',
      },
      tls: {
        title: 'Suojattua yhteyttä ei voi muodostaa',
        action: 'Palvelimen varmennetta tai salausta ei hyväksytä: tarkista palvelin ja portti.',
      },
      quota: {
        title: 'Palveluntarjoaja rajoittaa yhteyksiä',
        action:
          'Liian monta yhteyttä tai kiintiö täynnä: seuraava nouto yrittää uudelleen itsestään.',
      },
      mailbox: {
        title: 'Kansiota ei löydy palvelimelta',
        action: 'Noudettavaa kansiota ei ole (enää): tarkista sen nimi lisäasetuksista.',
      },
      network: {
        title: 'Postipalvelimeen ei saada yhteyttä',
        action: 'Tarkista työaseman internetyhteys; seuraava nouto yrittää uudelleen.',
      },
      unknown: {
        title: 'Nouto epäonnistui',
        action: 'Syytä ei voitu selvittää; seuraava nouto yrittää uudelleen.',
      },
      'never-provisioned': {
        title: 'Postilaatikoita ei ole välitetty',
        action: 'Avaa Voldrane, jotta se välittää postilaatikot PRAVELONille.',
      },
      'not-reprovisioned': {
        title: 'Odotetaan sähköpostiohjelmaa',
        action: 'Voldrane välittää postilaatikon käynnistyessään; avaa se, jos odotus pitkittyy.',
      },
      misconfigured: {
        title: 'Nouto on määritetty väärin',
        action: 'Postilaatikon asetukset ovat lukukelvottomat tai puutteelliset: korjaa ne.',
      },
      disabled: {
        title: 'Nouto ei ole käytössä',
        action: 'Automaattinen nouto on poistettu käytöstä tässä asennuksessa.',
      },
      stale: {
        title: 'Ei viimeaikaista noutoa',
        action:
          'Nouto ei ole onnistunut pitkään aikaan ilmoittamatta virheestä: käynnistä PRAVELON uudelleen.',
      },
      'agent-unreachable': {
        title: 'Agenttiin ei saada yhteyttä',
        action: 'PRAVELONin moottori ei vastaa; sivu jatkaa itsestään, kun moottori palaa.',
      },
    },
  },
  search: {
    placeholder: 'Hae',
    resultsStatus: { one: '{n} tulos.', other: '{n} tulosta.' },
  },
  tabs: {
    review: 'Katsaus',
    messages: 'Viestit',
    threads: 'Ketjut',
    digests: 'Tiivistelmät',
    report: 'Raportti',
    validation: 'Vahvistus',
    pendingCount: '{n} odottaa',
  },
  errors: {
    delai:
      'Pravelonin vastaus viipyy liian kauan: postilaatikko on suuri eikä laskentaa saatu valmiiksi. Odota hetki ja yritä uudelleen — mitään ei ole menetetty.',
    'agent-arrete':
      'Pravelonin moottori ei enää vastaa: se on pysähtynyt tai käynnistyy uudelleen. Sulje Pravelon ja avaa se uudelleen Voldranesta; jos ongelma jatkuu, sulje Voldrane ja käynnistä se uudelleen.',
    'session-expiree':
      'Istuntosi on vanhentunut. Kirjaudu uudelleen jatkaaksesi: mitään ei ole muutettu.',
    'acces-revoque':
      'Vastaanoton pääkäyttäjä on poistanut käyttöoikeutesi Praveloniin. Ota häneen yhteyttä, jos uskot tämän olevan virhe.',
    'acces-refuse':
      'Tämä toiminto ei ole sallittu tilillesi tai roolillesi (esimerkiksi sihteeristöllä ei ole pääsyä kliiniseen sisältöön).',
    version:
      'Pravelon ja sen moottori eivät ole samaa versiota. Sulje Pravelon ja avaa se uudelleen; jos ongelma jatkuu, päivitä Voldrane (Asetukset › Päivitykset).',
    'compte-inconnu':
      'Pravelon ei tunne (enää) tätä postilaatikkoa: se on ehkä poistettu. Avaa Pravelon uudelleen Voldranessa, jotta postilaatikko välitetään uudelleen; muuten lisää se uudelleen (”Lisää postilaatikkosi”).',
    introuvable:
      'Kohdetta ei ole enää: se on poistettu, siirretty tai jo käsitelty näyttämisen jälkeen. Lataa näkymä uudelleen.',
    'saisie-incomplete':
      'Toiminnosta puuttuu tieto (valinta, osoite, nimi tai allekirjoitus). Täydennä ja yritä uudelleen.',
    'trop-volumineux':
      'Pyyntö on liian suuri (liian monta valittua kohdetta tai liian pitkä teksti). Pienennä valintaa ja yritä uudelleen.',
    'garde-fou':
      'Pravelon hylkäsi tuloksen: jokin arvo ei esiintynyt sanatarkasti alkuperäisessä viestissä. Turvallisuussyistä kohde pysyy alkuperäisessä muodossaan ilman keksittyä sisältöä.',
    'assistance-indisponible':
      'Tekoälyavustus ei pystynyt vastaamaan (palvelu ei käytettävissä tai vastaus käyttökelvoton). Kohde pysyy alkuperäisessä muodossaan ilman tekoälyä; yritä myöhemmin uudelleen.',
    'base-occupee':
      'Pravelonin tietokanta on varattu (postin nouto on käynnissä). Yritä uudelleen muutaman sekunnin kuluttua.',
    disque:
      'Pravelon ei voi enää kirjoittaa levylle (levy täynnä tai oikeudet riittämättömät). Vapauta tilaa ja yritä sitten uudelleen.',
    'reference-manquante':
      'Linkitettyä kohdetta ei ole enää (postilaatikko tai hoitaja poistettu välillä). Lataa Pravelon uudelleen ja yritä uudelleen.',
    'deja-en-cours':
      'Tämä toiminto on jo käynnissä. Odota, että se päättyy, ennen kuin käynnistät sen uudelleen.',
    'deja-decide':
      'Tämä kohde on jo käsitelty. Avaa se ensin uudelleen, jos haluat muuttaa päätöstä.',
    'identite-non-verifiee':
      'INSi-etäpalvelu ei ole vahvistanut potilaan henkilöllisyyttä: mitään ei välitetty. Tarkista henkilöllisyys ja yritä uudelleen.',
    'source-modifiee':
      'Alkuperäinen viesti on muuttunut näyttämisen jälkeen: lausunto ei enää vastaa sitä. Lataa näkymä uudelleen ja tarkista ennen vahvistamista.',
    'document-invalide':
      'Välitettävä asiakirja on puutteellinen (pakollinen tieto puuttuu). Mitään ei lähetetty; täydennä kertomus ja yritä uudelleen.',
    'politique-sortie':
      'Asennuksen tietoturvakäytäntö kieltää näiden tietojen lähettämisen tähän palveluun. Mitään ei lähtenyt työasemalta.',
    'segur-non-configure':
      'Lausuntojen välitystä ei ole vielä määritetty tähän asennukseen (lähettäjää ei ole ilmoitettu). Ota yhteyttä tukeesi.',
    'voie-indisponible':
      'Valittu välitystapa ei ole käytettävissä. Mitään ei lähetetty; yritä myöhemmin uudelleen tai ota yhteyttä tukeesi.',
    'adresse-illisible':
      'Pravelon ei löydä tämän osoitteen palvelinta. Tarkista osoite tai anna postipalvelin käsin.',
    'mailiz-psc':
      'Mailiz-postilaatikko avataan Pro Santé Connectilla (CPS- tai e-CPS-kortti), ei salasanalla. Kirjaudu uudelleen Pro Santé Connectilla.',
    'mot-de-passe-requis': 'Sekä postilaatikon osoite että sovellussalasana tarvitaan.',
    'non-supporte': 'Tämä toiminto ei ole käytettävissä tässä asennuksessa.',
    'connexion-boite': 'Yhteys postilaatikkoon epäonnistui. Lisätiedot alla.',
    inconnu:
      'Tapahtui odottamaton virhe. Yritä uudelleen; jos virhe toistuu, sen tiedot kirjataan tuelle lähetettävään vianmäärityslokiin.',
  },
  common: {
    close: 'Sulje',
    none: 'ei mitään',
    networkError: 'Agenttiin ei saada yhteyttä. Tarkista yhteys ja yritä uudelleen.',
    working: 'Työ käynnissä…',
    busyTask: 'Toiminto käynnissä',
    noticeClose: 'Sulje ilmoitus',
    requestError: 'Pyyntö epäonnistui.',
    timeout: 'Ei vastausta ajoissa.',
    unknownAccount: 'Tuntematon tili.',
    notFound: 'Kohdetta ei löytynyt: se on ehkä poistettu tai siirretty.',
    unknownUser: 'tunnistamaton käyttäjä',
  },
  empty: {
    noAccount: 'Ei tiliä. Käynnistä ensin nouto.',
    noResults: 'Ei tuloksia.',
    selectEntry: 'Valitse kohde vasemmalta lukeaksesi sen.',
    nothingToReview: 'Ei tarkistettavaa.',
    noThreads: 'Ei ketjuja.',
    nothingToValidate: 'Ei vahvistettavaa.',
    noMessages: 'Tässä kansiossa ei ole viestejä.',
    loading: 'Ladataan…',
    noDigests: 'Ei vielä tiivistelmiä.',
  },
  review: {
    accountsLegend: 'Katsauksen postilaatikot',
    excludedByGuard: {
      one: '{n} kohde hylätty ankkurointitarkistuksessa: jokin arvo ei esiintynyt viestissä.',
      other: '{n} kohdetta hylätty ankkurointitarkistuksessa: jokin arvo ei esiintynyt viestissä.',
    },
    upToDateTitle: 'Kaikki on huomioitu.',
    upToDateNote: 'Uudet viestit näkyvät täällä seuraavan noudon jälkeen.',
    since: 'Edellisen käyntisi jälkeen ({date}).',
    countWithNew: { one: '{n} viesti{extra}', other: '{n} viestiä{extra}' },
    patients: 'Potilaat: {names}',
    newSuffix: { one: ' · {n} uusi', other: ' · {n} uutta' },
  },
  decisions: {
    acknowledged: {
      label: 'Huomioitu',
      hint: 'Olet lukenut; kohde palaa, jos uusi viesti saapuu.',
    },
    kept: { label: 'Säilytä', hint: 'Kohde pysyy katsauksessa.' },
    archived: { label: 'Arkistoi', hint: 'Poista kohde katsauksesta ja arkistoi se.' },
    deleted: {
      label: 'Poista',
      hint: 'Poista kohde katsauksesta lopullisesti.',
      confirm: 'Vahvista: poista lopullisesti',
    },
    validatedOn: 'Vahvistettu {date}',
    reopenedTail: {
      one: ' — avattu uudelleen {n} viestin vuoksi',
      other: ' — avattu uudelleen {n} viestin vuoksi',
    },
    unchangedTail: ' — ei uutta sen jälkeen',
  },
  attentionReasons: {
    'to-verify': { one: '{n} tarkistettava kohta', other: '{n} tarkistettavaa kohtaa' },
    decisive: { one: '{n} ratkaiseva tieto', other: '{n} ratkaisevaa tietoa' },
    actionable: 'käsiteltävä',
    unresolved: 'kertomusta ei tunnistettu',
    fresh: { one: '{n} uusi', other: '{n} uutta' },
    omitted: { one: '{n} tiivistetty kohta', other: '{n} tiivistettyä kohtaa' },
    volume: { one: '{n} viesti', other: '{n} viestiä' },
  },
  digest: {
    noneForSender: 'Mikään tiivistelmä ei vielä mainitse osoitetta {address}.',
    synthesisTitle: 'Yhteenveto',
    extractive: 'sanatarkka poiminta',
    assisted: 'avustettu tiivistys',
    extractiveNote: 'Jokainen kohta on otettu sanatarkasti lainatusta viestistä.',
    noFacts: 'Tosiasiatietoja ei tunnistettu.',
    omitted: { one: '{n} kohta ei näkyvissä', other: '{n} kohtaa ei näkyvissä' },
    toVerifyHead: 'Tarkistettava — lähdeviesti',
    toVerifyMore: 'Näytä muut {n} tarkistettavaa kohtaa',
    sourcesHead: 'Lähteet',
    citation: 'Avaa lähde {n}',
    patientUnknown: 'Potilasta ei nimetä asiakirjassa',
    translate: 'Käännä kielelle: {language}',
    translating: 'Käännetään tällä työasemalla… (ensimmäisellä kerralla kielimalli ladataan)',
    machineTranslation: 'Konekäännös, tehty tällä työasemalla — alkuperäinen teksti on määräävä:',
    translateFailed:
      'Käännöstä ei voitu tehdä tällä työasemalla. Yritä uudelleen; alkuperäinen teksti pysyy näkyvissä.',
    machineTranslationHestramo: 'Hestramon konekäännös — alkuperäinen teksti on määräävä:',
  },
  message: {
    openInHostMissing: 'Viesti ei ole sähköpostiohjelman näytetyllä sivulla: se on ehkä siirretty.',
    unread: 'lukematon',
    withAttachments: 'liite',
    noSubject: '(ei aihetta)',
    open: 'Avaa',
    follow: 'Merkitse seurattavaksi',
    unfollow: 'Poista seurantamerkintä',
    markUnread: 'Merkitse lukemattomaksi',
    openInHost: 'Avaa sähköpostiohjelmassa',
    moveTo: 'Siirrä kansioon…',
    delete: 'Poista',
    hostNotFound: 'Sähköpostiohjelma ei löytänyt viestiä.',
    hostFailed: 'Sähköpostiohjelma ei voinut suorittaa toimintoa.',
    backToDigest: 'Takaisin tiivistelmään',
    actions: 'Viestin toiminnot',
    attachmentsHead: 'Liitteet',
    unreadableAttachment: 'lukukelvoton ilman tekstintunnistusta, ei koskaan tiivistetty',
  },
  reviewReasons: {
    'insi-unavailable': 'INSi-etäpalvelu ei ole käytettävissä',
    'insi-not-found': 'INSi ei löytänyt henkilöllisyyttä',
    'insi-ambiguous': 'INSin mukaan useita mahdollisia henkilöllisyyksiä',
    'insi-not-confirmed': 'INSi ei vahvistanut henkilöllisyyttä',
    'matricule-conflict': 'Rekisterinumero poikkeaa INSin tiedoista',
    'traits-mismatch': 'Ristiriitaiset henkilötiedot',
    'traits-insufficient': 'Riittämättömät henkilötiedot',
    'entity-unclear': 'Epävarma potilaskertomus',
    'ocr-evidence': 'Sisältö luettu tekstintunnistuksella',
    'multiple-hprim-attachments': 'Viestissä useita HPRIM-tiedostoja',
    'ins-recu': 'INS luettu vastaanotetusta asiakirjasta',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Lausunnon rekisterinumero ei ole INSin palauttaman henkilöllisyyden numero.',
    traitsMismatch: 'Poikkeama kohdissa: {fields}.',
    usedNameOnly: 'Lausunnossa on vain kutsumanimi, jota verrattiin syntymänimeen.',
    birthDateImpossible: 'Lausunnon syntymäpäivää ei ole kalenterissa.',
    traitsInsufficient: 'Verratut tiedot: {fields} — ei riitä vahvaan vastaavuuteen.',
    entityAmbiguous: 'Useita mahdollisia kertomuksia: {candidates}.',
    entityNone: 'Viestistä ei tunnistettu potilaskertomusta.',
    ocrEvidence: 'Osa sisällöstä on luettu tekstintunnistuksella: tarkista se lähteestä.',
    multipleHprimAttachments:
      'Viestissä on useita HPRIM-tiedostoja: laboratorion kirje voi koskea useita potilaita.',
    insRecu:
      'INS on peräisin asiakirjasta, joka oli liitteenä sähköpostissa, jonka lähettäjää ei ole todennettu: vain vahvistuksesi tuottaa asiakirjan.',
  },
  traitLabels: {
    nom: 'sukunimi',
    prénom: 'etunimi',
    'date de naissance': 'syntymäaika',
    sexe: 'sukupuoli',
  },
  settings: {
    title: 'Asetukset',
    close: 'Sulje',
    declarationsHead: 'Ilmoitukset',
    declarationsNote: 'Ne ovat sitovia.',
    declaredOn: 'Ilmoitettu {date}.',
    neverDeclared: 'Ei koskaan ilmoitettu — oletusarvo on voimassa.',
    clientStatus: 'Asennuksen tila',
    status: { standard: 'Tavallinen', sensitive: 'Arkaluonteinen', isolated: 'Eristetty' },
    domainSante: 'Lääketieteellinen sanasto',
    summaryConsent: 'Moottorin laatima yhteenveto',
    preferencesHead: 'Asetukset',
    groupByLabel: 'Ryhmittely',
    groupBy: { entity: 'Kertomuksittain', sender: 'Lähettäjittäin', thread: 'Ketjuittain' },
    maxPoints: 'Kohtia tiivistelmää kohden',
    language: 'Näyttökieli',
    themeLabel: 'Ulkoasu',
    theme: { auto: 'Järjestelmä', light: 'Vaalea', dark: 'Tumma' },
    erasureHead: 'Oikeus tietojen poistamiseen',
    erasureNote:
      'Kirjoita postilaatikon osoite poistaaksesi kaiken, mitä PRAVELON siitä säilyttää tällä työasemalla.',
    eraseLabel: 'Poistettava osoite: {address}',
    erase: 'Poista tämä postilaatikko',
    erased: { one: '{n} kohde poistettu.', other: '{n} kohdetta poistettu.' },
  },
};
