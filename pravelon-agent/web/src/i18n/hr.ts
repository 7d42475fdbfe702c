import type { Pack } from './pack.ts';

export const hr: Pack = {
  boot: {
    agentUnreachable: 'Agent nije dostupan: {message}',
    loadFailed: 'Ovaj prikaz nije bilo moguće učitati: {message}',
  },
  auth: {
    title: 'Potrebna je prijava',
    body: 'PRAVELON sažima vašu korespondenciju: za nastavak se prijavite svojim identitetom Zortak.',
    button: 'Prijava putem Zortaka',
    noAccount: 'Još nemate račun?',
    registerLink: 'Izradi račun Zortak',
    framed:
      'Prijava se obavlja u zasebnoj kartici PRAVELON, a ne u programu za e-poštu: u pregledniku otvorite http://127.0.0.1:7845, prijavite se, a zatim se vratite ovamo.',
  },
  accountAdd: {
    failedTitle: 'Sandučić nije moguće dodati',
    title: 'Dodajte svoj poštanski sandučić',
    repairTitle: 'Ispravite vjerodajnice za {address}',
    body: 'PRAVELON preuzima poštu iz sandučića na ovom računalu i ništa ne šalje: ni odgovore ni poruke. Vjerodajnice ostaju na ovom uređaju.',
    operatorLabel: 'Vrsta sandučića',
    operatorStandard: 'Uobičajeni poštanski sandučić',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adresa',
    passwordLabel: 'Lozinka aplikacije',
    passwordHint:
      'Izrađena u sigurnosnim postavkama vaše pošte; nije nužno vaša uobičajena lozinka.',
    tokenLabel: 'Token Pro Santé Connect',
    tokenHint: 'Dobiven prijavom karticom CPS ili e-CPS.',
    advanced: 'Napredne postavke',
    hostLabel: 'Poslužitelj IMAP',
    hostPlaceholder: 'automatski otkriveno',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Priključak',
    secureLabel: 'Šifriranje',
    secureAuto: 'Automatski',
    secureYes: 'Da (TLS)',
    secureNo: 'Ne (STARTTLS / običan tekst)',
    mailboxLabel: 'Mapa',
    submit: 'Testiraj i poveži',
    cancel: 'Odustani',
  },
  nav: {
    switchAccount: 'Promijeni račun (trenutačni: {address})',
    resizeSidebar: 'Promijeni širinu stupca mapa',
    resizeList: 'Promijeni širinu popisa',
    settings: 'Postavke',
    settingsUndeclared: 'Postavke — status instalacije nikada nije prijavljen',
    publisher: 'Izdaje CALWEND',
    noAccount: 'nema računa',
    skipToContent: 'Prijeđi na sadržaj',
    unreadCount: { one: '{n} nepročitana', few: '{n} nepročitane', other: '{n} nepročitanih' },
  },
  privacy: {
    localLabel: 'Lokalna obrada',
    localNote: 'Nijedan podatak ne napušta ovaj uređaj.',
    unencryptedLabel: 'Nešifrirana pohrana',
    unencryptedNote: 'Preuzete poruke čuvaju se na ovom računalu bez šifriranja pohrane.',
  },
  releve: {
    pending: 'Prvo preuzimanje u tijeku…',
    lastAt: 'Pošta preuzeta u {time}',
    failed: 'Preuzimanje pošte ne uspijeva',
    failedNote: 'Pregled prikazuje samo ono što je već preuzeto.',
    staleNote:
      'Nijedno preuzimanje još nije uspjelo — pregled prikazuje samo ono što je već u pohrani.',
    since: 'Od {date}',
    lastGood: 'Posljednje uspješno preuzimanje: {date}',
    neverGood: 'Nijedno preuzimanje još nije uspjelo',
    serverAnswer: 'Odgovor poslužitelja: {detail}',
    repair: 'Ispravi vjerodajnice',
    problem: {
      auth: {
        title: 'Poslužitelj je odbio vjerodajnice',
        action: 'Lozinka aplikacije možda je istekla ili je opozvana: unesite novu.',
      },
      tls: {
        title: 'Sigurna veza nije moguća',
        action:
          'Certifikat ili šifriranje poslužitelja nije prihvaćeno: provjerite poslužitelj i priključak.',
      },
      quota: {
        title: 'Davatelj usluge ograničava veze',
        action:
          'Previše veza ili je dosegnuta kvota: sljedeće preuzimanje pokušat će ponovno samo.',
      },
      mailbox: {
        title: 'Mapa nije pronađena na poslužitelju',
        action:
          'Mapa koja se preuzima ne postoji (ili više ne postoji): provjerite njezin naziv u naprednim postavkama.',
      },
      network: {
        title: 'Poslužitelj pošte nije dostupan',
        action: 'Provjerite internetsku vezu računala; sljedeće preuzimanje pokušat će ponovno.',
      },
      unknown: {
        title: 'Preuzimanje nije uspjelo',
        action: 'Uzrok nije bilo moguće utvrditi; sljedeće preuzimanje pokušat će ponovno.',
      },
      'never-provisioned': {
        title: 'Nijedan sandučić nije predan',
        action: 'Otvorite Voldrane kako bi predao sandučiće PRAVELON-u.',
      },
      'not-reprovisioned': {
        title: 'Čekanje na program za e-poštu',
        action: 'Voldrane predaje sandučić pri pokretanju; otvorite ga ako to potraje.',
      },
      misconfigured: {
        title: 'Preuzimanje je pogrešno postavljeno',
        action: 'Postavke sandučića nečitljive su ili nepotpune: ispravite ih.',
      },
      disabled: {
        title: 'Preuzimanje je isključeno',
        action: 'Automatsko preuzimanje isključeno je u ovoj instalaciji.',
      },
      stale: {
        title: 'Nema nedavnog preuzimanja',
        action:
          'Preuzimanje već dugo ne uspijeva, a ne javlja pogrešku: ponovno pokrenite PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agent nije dostupan',
        action: 'Jezgra PRAVELON ne odgovara; ova će stranica sama nastaviti kada se vrati.',
      },
    },
  },
  search: {
    placeholder: 'Pretraži',
    resultsStatus: { one: '{n} rezultat.', few: '{n} rezultata.', other: '{n} rezultata.' },
  },
  tabs: {
    review: 'Pregled',
    messages: 'Poruke',
    threads: 'Niti',
    digests: 'Sažeci',
    report: 'Izvješće',
    validation: 'Potvrđivanje',
    pendingCount: 'Na čekanju: {n}',
  },
  errors: {
    delai:
      'Pravelonu treba predugo da odgovori: sandučić je velik i izračun nije bilo moguće dovršiti. Pričekajte trenutak i pokušajte ponovno — ništa nije izgubljeno.',
    'agent-arrete':
      'Jezgra Pravelona više ne odgovara: zaustavila se ili se ponovno pokreće. Zatvorite i ponovno otvorite Pravelon iz Voldranea; ako se problem nastavi, zatvorite i ponovno pokrenite Voldrane.',
    'session-expiree':
      'Vaša je sesija istekla. Ponovno se prijavite za nastavak: ništa nije promijenjeno.',
    'acces-revoque':
      'Administrator ordinacije uklonio vam je pristup Pravelonu. Obratite mu se ako mislite da je riječ o pogrešci.',
    'acces-refuse':
      'Ova radnja nije dopuštena za vaš račun ili ulogu (primjerice, prijamni ured nema pristup kliničkom sadržaju).',
    version:
      'Pravelon i njegova jezgra nisu iste verzije. Zatvorite i ponovno otvorite Pravelon; ako se problem nastavi, ažurirajte Voldrane (Postavke › Ažuriranja).',
    'compte-inconnu':
      'Pravelon ne poznaje (ili više ne poznaje) ovaj sandučić: možda je uklonjen. U Voldraneu ponovno otvorite Pravelon kako bi mu ponovno bio predan; inače ga ponovno dodajte („Dodajte svoj poštanski sandučić”).',
    introuvable:
      'Ova stavka više ne postoji: od prikaza je izbrisana, premještena ili već obrađena. Ponovno učitajte prikaz.',
    'saisie-incomplete':
      'Za ovu radnju nedostaje podatak (odabir, adresa, ime ili potpis). Dopunite ga i pokušajte ponovno.',
    'trop-volumineux':
      'Zahtjev je prevelik (previše odabranih stavki ili predugačak tekst). Smanjite odabir i pokušajte ponovno.',
    'garde-fou':
      'Pravelon je izdvojio ovaj rezultat: jedna vrijednost nije pronađena doslovno u izvornoj poruci. Radi sigurnosti unos ostaje u izvornoj verziji, bez ičega izmišljenog.',
    'assistance-indisponible':
      'Pomoć UI nije mogla odgovoriti (usluga nedostupna ili neupotrebljiv odgovor). Unos ostaje u izvornoj verziji, bez UI; pokušajte ponovno kasnije.',
    'base-occupee':
      'Baza podataka Pravelona je zauzeta (preuzimanje pošte je u tijeku). Pokušajte ponovno za nekoliko sekundi.',
    disque:
      'Pravelon više ne može pisati na disk (disk je pun ili nema dovoljno prava). Oslobodite prostor i pokušajte ponovno.',
    'reference-manquante':
      'Povezana stavka više ne postoji (sandučić ili liječnik u međuvremenu su uklonjeni). Ponovno učitajte Pravelon i pokušajte ponovno.',
    'deja-en-cours':
      'Ova je operacija već u tijeku. Pričekajte da završi prije ponovnog pokretanja.',
    'deja-decide':
      'Ovaj je unos već obrađen. Ako želite promijeniti odluku, najprije ga ponovno otvorite.',
    'identite-non-verifiee':
      'Identitet pacijenta nije provjerila usluga INSi: ništa nije predano. Provjerite identitet i pokušajte ponovno.',
    'source-modifiee':
      'Izvorna poruka promijenila se od prikaza: nalaz više ne odgovara. Ponovno učitajte prikaz i provjerite prije potvrde.',
    'document-invalide':
      'Dokument za predaju nije potpun (nedostaje obavezan podatak). Ništa nije poslano; dopunite dokumentaciju i pokušajte ponovno.',
    'politique-sortie':
      'Sigurnosna pravila instalacije zabranjuju slanje ovih podataka ovoj usluzi. Ništa nije napustilo računalo.',
    'segur-non-configure':
      'Predaja nalaza još nije postavljena u ovoj instalaciji (pošiljatelj nije prijavljen). Obratite se svojoj podršci.',
    'voie-indisponible':
      'Odabrani kanal predaje nije dostupan. Ništa nije poslano; pokušajte ponovno kasnije ili se obratite svojoj podršci.',
    'adresse-illisible':
      'Pravelon ne može pronaći poslužitelj za ovu adresu. Provjerite adresu ili ručno unesite poslužitelj pošte.',
    'mailiz-psc':
      'Sandučić Mailiz otvara se putem Pro Santé Connect (kartica CPS ili e-CPS), a ne lozinkom. Ponovno se prijavite putem Pro Santé Connect.',
    'mot-de-passe-requis': 'Potrebni su i adresa i lozinka aplikacije sandučića.',
    'non-supporte': 'Ova radnja nije dostupna u ovoj instalaciji.',
    'connexion-boite':
      'Povezivanje sa sandučićem nije uspjelo. Pojedinosti su navedene u nastavku.',
    inconnu:
      'Došlo je do neočekivane pogreške. Pokušajte ponovno; ako se ponovi, njezine se pojedinosti zapisuju u dijagnostički dnevnik koji se šalje podršci.',
  },
  common: {
    close: 'Zatvori',
    none: 'nijedan',
    networkError: 'Agent nije dostupan. Provjerite vezu i pokušajte ponovno.',
    working: 'Obrada u tijeku…',
    busyTask: 'Operacija u tijeku',
    noticeClose: 'Zatvori obavijest',
    requestError: 'Zahtjev nije uspio.',
    timeout: 'Nema odgovora na vrijeme.',
    unknownAccount: 'Nepoznat račun.',
    notFound: 'Stavka nije pronađena: možda je izbrisana ili premještena.',
    unknownUser: 'neidentificirani korisnik',
  },
  empty: {
    noAccount: 'Nema računa. Najprije pokrenite preuzimanje.',
    noResults: 'Nema rezultata.',
    selectEntry: 'Odaberite unos s lijeve strane da biste ga pročitali.',
    nothingToReview: 'Ništa za pregled.',
    noThreads: 'Nema niti.',
    nothingToValidate: 'Ništa za potvrdu.',
    noMessages: 'U ovoj mapi nema poruka.',
    loading: 'Učitavanje…',
    noDigests: 'Još nema sažetaka.',
  },
  review: {
    accountsLegend: 'Sandučići u pregledu',
    excludedByGuard: {
      one: '{n} unos izdvojila je zaštita usidrenja: jedna vrijednost nije pronađena u poruci.',
      few: '{n} unosa izdvojila je zaštita usidrenja: jedna vrijednost nije pronađena u poruci.',
      other: '{n} unosa izdvojila je zaštita usidrenja: jedna vrijednost nije pronađena u poruci.',
    },
    upToDateTitle: 'Sve je uzeto u obzir.',
    upToDateNote: 'Nove poruke pojavit će se ovdje pri sljedećem preuzimanju.',
    since: 'Od vašeg posljednjeg posjeta, {date}.',
    countWithNew: {
      one: '{n} poruka{extra}',
      few: '{n} poruke{extra}',
      other: '{n} poruka{extra}',
    },
    patients: 'Pacijenti: {names}',
    newSuffix: { one: ' · {n} nova', few: ' · {n} nove', other: ' · {n} novih' },
  },
  decisions: {
    acknowledged: {
      label: 'Uzeto u obzir',
      hint: 'Pročitano; unos se vraća ako stigne nova poruka.',
    },
    kept: {
      label: 'Zadrži',
      hint: 'Unos ostaje u pregledu.',
    },
    archived: {
      label: 'Arhiviraj',
      hint: 'Ukloni unos iz pregleda i pohrani ga.',
    },
    deleted: {
      label: 'Izbriši',
      hint: 'Trajno ukloni unos iz pregleda.',
      confirm: 'Potvrdi: trajno ukloni',
    },
    validatedOn: 'Potvrđeno {date}',
    reopenedTail: {
      one: ' — ponovno otvoreno s {n} porukom',
      few: ' — ponovno otvoreno s {n} poruke',
      other: ' — ponovno otvoreno s {n} poruka',
    },
    unchangedTail: ' — od tada ništa novo',
  },
  attentionReasons: {
    'to-verify': {
      one: '{n} točka za provjeru',
      few: '{n} točke za provjeru',
      other: '{n} točaka za provjeru',
    },
    decisive: {
      one: '{n} odlučujuća stavka',
      few: '{n} odlučujuće stavke',
      other: '{n} odlučujućih stavki',
    },
    actionable: 'za obradu',
    unresolved: 'dokumentacija nije prepoznata',
    fresh: { one: '{n} nova', few: '{n} nove', other: '{n} novih' },
    omitted: { one: '{n} sažeta točka', few: '{n} sažete točke', other: '{n} sažetih točaka' },
    volume: { one: '{n} poruka', few: '{n} poruke', other: '{n} poruka' },
  },
  digest: {
    noneForSender: 'Nijedan sažetak još ne navodi {address}.',
    synthesisTitle: 'Sinteza',
    extractive: 'doslovni izvadak',
    assisted: 'potpomognuto sažimanje',
    extractiveNote: 'Svaka je točka doslovno preuzeta iz navedene poruke.',
    noFacts: 'Nije prepoznata nijedna činjenica.',
    omitted: {
      one: '{n} neprikazana točka',
      few: '{n} neprikazane točke',
      other: '{n} neprikazanih točaka',
    },
    toVerifyHead: 'Za provjeru — izvorna poruka',
    toVerifyMore: 'Prikaži preostale točke za provjeru ({n})',
    sourcesHead: 'Izvori',
    citation: 'Otvori izvor {n}',
    patientUnknown: 'Pacijent nije imenovan u dokumentu',
    translate: 'Prevedi na jezik: {language}',
    translating: 'Prevođenje na ovoj radnoj stanici… (prvi put se preuzima jezični model)',
    machineTranslation:
      'Strojni prijevod izrađen na ovoj radnoj stanici — mjerodavan je izvorni tekst:',
    translateFailed:
      'Prijevod na ovoj radnoj stanici nije bilo moguće izraditi. Pokušajte ponovno; izvorni tekst ostaje prikazan.',
    machineTranslationHestramo:
      'Strojni prijevod koji je izradio Hestramo — mjerodavan je izvorni tekst:',
  },
  message: {
    openInHostMissing:
      'Ova poruka nije na prikazanoj stranici programa za e-poštu: možda je premještena.',
    unread: 'nepročitano',
    withAttachments: 'privitak',
    noSubject: '(bez predmeta)',
    open: 'Otvori',
    follow: 'Prati',
    unfollow: 'Prestani pratiti',
    markUnread: 'Označi kao nepročitano',
    openInHost: 'Otvori u programu za e-poštu',
    moveTo: 'Premjesti u…',
    delete: 'Izbriši',
    hostNotFound: 'Program za e-poštu nije pronašao ovu poruku.',
    hostFailed: 'Program za e-poštu nije mogao izvršiti ovu radnju.',
    backToDigest: 'Natrag na sažetak',
    actions: 'Radnje s porukom',
    attachmentsHead: 'Privici',
    unreadableAttachment: 'nečitljivo bez OCR-a, nikada sažeto',
  },
  reviewReasons: {
    'insi-unavailable': 'Usluga INSi nije dostupna',
    'insi-not-found': 'Usluga INSi nije pronašla nijedan identitet',
    'insi-ambiguous': 'Prema INSi moguće je nekoliko identiteta',
    'insi-not-confirmed': 'Identitet nije potvrdila usluga INSi',
    'matricule-conflict': 'Matični broj razlikuje se od onoga koji je vratio INSi',
    'traits-mismatch': 'Neusklađeni identifikacijski podaci',
    'traits-insufficient': 'Nedovoljno identifikacijskih podataka',
    'entity-unclear': 'Nesigurna dokumentacija pacijenta',
    'ocr-evidence': 'Sadržaj pročitan OCR-om',
    'multiple-hprim-attachments': 'Nekoliko datoteka HPRIM u poruci',
    'ins-recu': 'INS pročitan iz primljenog dokumenta',
  },
  reviewReasonDetails: {
    matriculeConflict: 'Matični broj naveden u nalazu ne pripada identitetu koji je vratio INSi.',
    traitsMismatch: 'Neusklađenost u: {fields}.',
    usedNameOnly: 'Nalaz navodi samo korišteno prezime, uspoređeno s rođenim prezimenom.',
    birthDateImpossible: 'Datum rođenja iz nalaza ne postoji u kalendaru.',
    traitsInsufficient: 'Uspoređeni podaci: {fields} — nedovoljno za snažno podudaranje.',
    entityAmbiguous: 'Nekoliko mogućih dokumentacija: {candidates}.',
    entityNone: 'U poruci nije prepoznata nijedna dokumentacija pacijenta.',
    ocrEvidence: 'Dio sadržaja potječe iz čitanja OCR-om: provjerite ga prema izvoru.',
    multipleHprimAttachments:
      'Poruka sadrži nekoliko datoteka HPRIM: laboratorijska poruka može obuhvaćati više pacijenata.',
    insRecu:
      'INS potječe iz dokumenta priloženog e-poruci čiji pošiljatelj nije autentificiran: dokument nastaje samo uz vašu potvrdu.',
  },
  traitLabels: {
    nom: 'prezime',
    prénom: 'ime',
    'date de naissance': 'datum rođenja',
    sexe: 'spol',
  },
  settings: {
    title: 'Postavke',
    close: 'Zatvori',
    declarationsHead: 'Izjave',
    declarationsNote: 'Obvezujuće su.',
    declaredOn: 'Prijavljeno {date}.',
    neverDeclared: 'Nikada prijavljeno — vrijedi zadana vrijednost.',
    clientStatus: 'Status instalacije',
    status: {
      standard: 'Uobičajena',
      sensitive: 'Osjetljiva',
      isolated: 'Izolirana',
    },
    domainSante: 'Medicinsko nazivlje',
    summaryConsent: 'Sažetak koji piše jezgra',
    preferencesHead: 'Preferencije',
    groupByLabel: 'Grupiranje',
    groupBy: {
      entity: 'Po dokumentaciji',
      sender: 'Po pošiljatelju',
      thread: 'Po niti',
    },
    maxPoints: 'Točke po sažetku',
    language: 'Jezik prikaza',
    themeLabel: 'Izgled',
    theme: {
      auto: 'Sustav',
      light: 'Svijetla',
      dark: 'Tamna',
    },
    erasureHead: 'Pravo na brisanje',
    erasureNote:
      'Upišite adresu sandučića kako biste izbrisali sve što PRAVELON o njemu čuva na ovom računalu.',
    eraseLabel: 'Adresa za brisanje: {address}',
    erase: 'Izbriši ovaj sandučić',
    erased: {
      one: 'Izbrisana {n} stavka.',
      few: 'Izbrisane {n} stavke.',
      other: 'Izbrisano {n} stavki.',
    },
  },
};
