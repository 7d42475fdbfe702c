/** Romanian. */

import type { Pack } from './pack.ts';

export const ro: Pack = {
  boot: {
    agentUnreachable: 'Agent inaccesibil: {message}',
    loadFailed: 'Această vizualizare nu a putut fi încărcată: {message}',
  },
  auth: {
    title: 'Conectare necesară',
    body: 'PRAVELON vă condensează corespondența: conectați-vă cu identitatea Zortak pentru a continua.',
    button: 'Conectare cu Zortak',
    noAccount: 'Nu aveți încă un cont?',
    registerLink: 'Creați un cont Zortak',
    framed:
      'Conectarea se face într-o filă PRAVELON deschisă separat, nu în e-mail: deschideți http://127.0.0.1:7845 în browser, conectați-vă, apoi reveniți aici.',
  },
  accountAdd: {
    failedTitle: 'Căsuța nu a putut fi adăugată',
    title: 'Adăugați căsuța dumneavoastră de e-mail',
    repairTitle: 'Corectați datele de acces pentru {address}',
    body: 'PRAVELON preia căsuța pe această stație și nu trimite nimic: nici răspunsuri, nici mesaje. Datele de acces rămân pe acest dispozitiv.',
    operatorLabel: 'Tipul căsuței',
    operatorStandard: 'Căsuță de e-mail obișnuită',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adresă',
    passwordLabel: 'Parolă de aplicație',
    passwordHint:
      'Creată în setările de securitate ale e-mailului dumneavoastră; nu este neapărat parola obișnuită.',
    tokenLabel: 'Token Pro Santé Connect',
    tokenHint: 'Obținut prin conectarea cu cardul CPS sau e-CPS.',
    advanced: 'Setări avansate',
    hostLabel: 'Server IMAP',
    hostPlaceholder: 'detectat automat',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Criptare',
    secureAuto: 'Automată',
    secureYes: 'Da (TLS)',
    secureNo: 'Nu (STARTTLS / text simplu)',
    mailboxLabel: 'Dosar',
    submit: 'Testează și conectează',
    cancel: 'Anulează',
  },
  nav: {
    switchAccount: 'Schimbă contul (actual: {address})',
    resizeSidebar: 'Redimensionează coloana dosarelor',
    resizeList: 'Redimensionează lista',
    settings: 'Setări',
    settingsUndeclared: 'Setări — starea instalării nu a fost declarată niciodată',
    publisher: 'Publicat de CALWEND',
    noAccount: 'niciun cont',
    skipToContent: 'Salt la conținut',
    unreadCount: { one: '{n} necitit', few: '{n} necitite', other: '{n} de necitite' },
  },
  privacy: {
    localLabel: 'Procesare locală',
    localNote: 'Nicio dată nu părăsește acest dispozitiv.',
    unencryptedLabel: 'Stocare necriptată',
    unencryptedNote: 'Mesajele preluate sunt păstrate pe această stație fără criptarea stocării.',
  },
  releve: {
    pending: 'Prima preluare în curs…',
    lastAt: 'E-mail preluat la {time}',
    failed: 'Preluarea e-mailului eșuează',
    failedNote: 'Revizuirea arată doar ce fusese deja preluat.',
    staleNote:
      'Nicio preluare nu a reușit încă — revizuirea arată doar ce se află deja în stocare.',
    since: 'Din {date}',
    lastGood: 'Ultima preluare reușită: {date}',
    neverGood: 'Nicio preluare nu a reușit încă',
    serverAnswer: 'Răspunsul serverului: {detail}',
    repair: 'Corectează datele de acces',
    problem: {
      auth: {
        title: 'Date de acces refuzate de server',
        action:
          'Parola de aplicație poate să fi expirat sau să fi fost revocată: introduceți una nouă.',
      },
      tls: {
        title: 'Conexiune securizată imposibilă',
        action:
          'Certificatul sau criptarea serverului nu este acceptată: verificați serverul și portul.',
      },
      quota: {
        title: 'Furnizorul limitează conexiunile',
        action: 'Prea multe conexiuni sau cotă atinsă: următoarea preluare va reîncerca automat.',
      },
      mailbox: {
        title: 'Dosar negăsit pe server',
        action:
          'Dosarul preluat nu există sau nu mai există: verificați-i numele în setările avansate.',
      },
      network: {
        title: 'Server de e-mail inaccesibil',
        action: 'Verificați conexiunea stației la internet; următoarea preluare va reîncerca.',
      },
      unknown: {
        title: 'Preluarea a eșuat',
        action: 'Cauza nu a putut fi identificată; următoarea preluare va reîncerca.',
      },
      'never-provisioned': {
        title: 'Nicio căsuță transmisă',
        action: 'Deschideți Voldrane pentru ca acesta să transmită căsuțele către PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'Se așteaptă e-mailul',
        action:
          'Voldrane transmite căsuța la pornire; deschideți-l dacă așteptarea se prelungește.',
      },
      misconfigured: {
        title: 'Preluare configurată greșit',
        action: 'Setările căsuței sunt ilizibile sau incomplete: corectați-le.',
      },
      disabled: {
        title: 'Preluare dezactivată',
        action: 'Preluarea automată este oprită pe această instalare.',
      },
      stale: {
        title: 'Nicio preluare recentă',
        action:
          'Preluarea nu mai reușește de mult timp, fără a semnala vreo eroare: reporniți PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agent inaccesibil',
        action:
          'Motorul PRAVELON nu răspunde; această pagină se va relua automat la revenirea lui.',
      },
    },
  },
  search: {
    placeholder: 'Caută',
    resultsStatus: { one: '{n} rezultat.', few: '{n} rezultate.', other: '{n} de rezultate.' },
  },
  tabs: {
    review: 'Revizuire',
    messages: 'Mesaje',
    threads: 'Fire',
    digests: 'Rezumate',
    report: 'Raport',
    validation: 'Validare',
    pendingCount: 'În așteptare: {n}',
  },
  errors: {
    delai:
      'Pravelon răspunde prea greu: căsuța este voluminoasă și calculul nu s-a putut încheia. Așteptați o clipă, apoi încercați din nou — nu s-a pierdut nimic.',
    'agent-arrete':
      'Motorul Pravelon nu mai răspunde: s-a oprit sau repornește. Închideți și redeschideți Pravelon din Voldrane; dacă problema persistă, ieșiți din Voldrane și porniți-l din nou.',
    'session-expiree':
      'Sesiunea dumneavoastră a expirat. Reconectați-vă pentru a continua: nu s-a modificat nimic.',
    'acces-revoque':
      'Accesul dumneavoastră la Pravelon a fost retras de administratorul cabinetului. Contactați-l dacă considerați că este o eroare.',
    'acces-refuse':
      'Această acțiune nu este permisă pentru contul sau rolul dumneavoastră (de exemplu, secretariatul nu are acces la conținutul clinic).',
    version:
      'Pravelon și motorul său nu au aceeași versiune. Închideți și redeschideți Pravelon; dacă problema persistă, actualizați Voldrane (Setări › Actualizări).',
    'compte-inconnu':
      'Această căsuță nu este (sau nu mai este) cunoscută de Pravelon: poate a fost eliminată. În Voldrane, redeschideți Pravelon pentru ca aceasta să-i fie retransmisă; altfel, adăugați-o din nou („Adăugați căsuța dumneavoastră de e-mail”).',
    introuvable:
      'Acest element nu mai există: a fost șters, mutat sau deja tratat de la afișare. Reîncărcați vizualizarea.',
    'saisie-incomplete':
      'Lipsește o informație pentru această acțiune (selecție, adresă, nume sau semnătură). Completați și reluați.',
    'trop-volumineux':
      'Solicitarea este prea voluminoasă (prea multe elemente selectate sau text prea lung). Reduceți selecția și reluați.',
    'garde-fou':
      'Pravelon a înlăturat acest rezultat: o valoare nu se regăsea cuvânt cu cuvânt în mesajul original. Din motive de siguranță, intrarea rămâne în versiunea originală, fără nimic inventat.',
    'assistance-indisponible':
      'Asistența IA nu a putut răspunde (serviciu indisponibil sau răspuns inutilizabil). Intrarea rămâne în versiunea originală, fără IA; încercați din nou mai târziu.',
    'base-occupee':
      'Baza de date Pravelon este ocupată (o preluare de e-mail este în curs). Încercați din nou peste câteva secunde.',
    disque:
      'Pravelon nu mai poate scrie pe disc (disc plin sau drepturi insuficiente). Eliberați spațiu, apoi încercați din nou.',
    'reference-manquante':
      'Un element legat nu mai există (căsuță sau medic șters între timp). Reîncărcați Pravelon și reluați.',
    'deja-en-cours':
      'Această operațiune este deja în curs. Așteptați să se încheie înainte de a o relansa.',
    'deja-decide':
      'Această intrare a fost deja tratată. Redeschideți-o mai întâi dacă doriți să schimbați decizia.',
    'identite-non-verifiee':
      'Identitatea pacientului nu este verificată de teleserviciul INSi: nu s-a transmis nimic. Verificați identitatea, apoi reluați.',
    'source-modifiee':
      'Mesajul original s-a schimbat de la afișare: raportul nu mai corespunde. Reîncărcați vizualizarea și verificați înainte de a confirma.',
    'document-invalide':
      'Documentul de transmis este incomplet (lipsește o informație obligatorie). Nu s-a trimis nimic; completați dosarul și reluați.',
    'politique-sortie':
      'Politica de securitate a instalării interzice trimiterea acestor date către acest serviciu. Nimic nu a părăsit stația.',
    'segur-non-configure':
      'Transmiterea rapoartelor nu este încă configurată pe această instalare (emitent nedeclarat). Contactați asistența.',
    'voie-indisponible':
      'Canalul de transmitere ales nu este disponibil. Nu s-a trimis nimic; încercați din nou mai târziu sau contactați asistența.',
    'adresse-illisible':
      'Pravelon nu găsește serverul acestei adrese. Verificați adresa sau indicați manual serverul de e-mail.',
    'mailiz-psc':
      'O căsuță Mailiz se deschide prin Pro Santé Connect (card CPS sau e-CPS), nu prin parolă. Reconectați-vă prin Pro Santé Connect.',
    'mot-de-passe-requis': 'Sunt necesare atât adresa, cât și parola de aplicație a căsuței.',
    'non-supporte': 'Această acțiune nu este disponibilă pe această instalare.',
    'connexion-boite': 'Conectarea la căsuță a eșuat. Detaliul este indicat mai jos.',
    inconnu:
      'A apărut o eroare neașteptată. Încercați din nou; dacă se repetă, detaliul ei este notat în jurnalul de diagnosticare trimis asistenței.',
  },
  common: {
    close: 'Închide',
    none: 'niciunul',
    networkError: 'Agent inaccesibil. Verificați conexiunea și încercați din nou.',
    working: 'Lucru în curs…',
    busyTask: 'Operațiune în curs',
    noticeClose: 'Închide notificarea',
    requestError: 'Solicitarea a eșuat.',
    timeout: 'Niciun răspuns la timp.',
    unknownAccount: 'Cont necunoscut.',
    notFound: 'Element negăsit: poate a fost șters sau mutat.',
    unknownUser: 'utilizator neidentificat',
  },
  empty: {
    noAccount: 'Niciun cont. Lansați mai întâi o preluare.',
    noResults: 'Niciun rezultat.',
    selectEntry: 'Alegeți o intrare din stânga pentru a o citi.',
    nothingToReview: 'Nimic de revizuit.',
    noThreads: 'Niciun fir.',
    nothingToValidate: 'Nimic de validat.',
    noMessages: 'Niciun mesaj în acest dosar.',
    loading: 'Se încarcă…',
    noDigests: 'Deocamdată niciun rezumat.',
  },
  review: {
    mailboxes: 'Căsuțele revizuirii',
    accountsLegend: 'Căsuțele revizuirii',
    excludedByGuard: {
      one: '{n} intrare înlăturată de controlul de ancorare: o valoare nu se regăsea în mesaj.',
      few: '{n} intrări înlăturate de controlul de ancorare: o valoare nu se regăsea în mesaj.',
      other:
        '{n} de intrări înlăturate de controlul de ancorare: o valoare nu se regăsea în mesaj.',
    },
    upToDateTitle: 'Totul a fost luat în considerare.',
    upToDateNote: 'Mesajele noi vor apărea aici la următoarea preluare.',
    since: 'De la ultima dumneavoastră vizită, din {date}.',
    countWithNew: {
      one: '{n} mesaj{extra}',
      few: '{n} mesaje{extra}',
      other: '{n} de mesaje{extra}',
    },
    patients: 'Pacienți: {names}',
    newSuffix: { one: ' · {n} nou', few: ' · {n} noi', other: ' · {n} de noi' },
  },
  decisions: {
    acknowledged: {
      label: 'Luat în considerare',
      hint: 'Ați citit; intrarea revine dacă sosește un mesaj nou.',
    },
    kept: { label: 'De păstrat', hint: 'Intrarea rămâne în revizuire.' },
    archived: { label: 'Arhivează', hint: 'Scoate intrarea din revizuire și arhiveaz-o.' },
    deleted: {
      label: 'Șterge',
      hint: 'Elimină definitiv intrarea din revizuire.',
      confirm: 'Confirmați: eliminare definitivă',
    },
    validatedOn: 'Validat la {date}',
    reopenedTail: {
      one: ' — redeschis de {n} mesaj',
      few: ' — redeschis de {n} mesaje',
      other: ' — redeschis de {n} de mesaje',
    },
    unchangedTail: ' — nimic nou de atunci',
  },
  attentionReasons: {
    'to-verify': {
      one: '{n} punct de verificat',
      few: '{n} puncte de verificat',
      other: '{n} de puncte de verificat',
    },
    decisive: {
      one: '{n} element decisiv',
      few: '{n} elemente decisive',
      other: '{n} de elemente decisive',
    },
    actionable: 'de tratat',
    unresolved: 'dosar neidentificat',
    fresh: { one: '{n} nou', few: '{n} noi', other: '{n} de noi' },
    omitted: {
      one: '{n} punct restrâns',
      few: '{n} puncte restrânse',
      other: '{n} de puncte restrânse',
    },
    volume: { one: '{n} mesaj', few: '{n} mesaje', other: '{n} de mesaje' },
  },
  digest: {
    noneForSender: 'Deocamdată niciun rezumat nu îl menționează pe {address}.',
    synthesisTitle: 'Sinteză',
    extractive: 'extragere textuală',
    assisted: 'condensare asistată',
    extractiveNote: 'Fiecare punct este preluat cuvânt cu cuvânt din mesajul citat.',
    noFacts: 'Niciun element factual identificat.',
    omitted: {
      one: '{n} punct neafișat',
      few: '{n} puncte neafișate',
      other: '{n} de puncte neafișate',
    },
    toVerifyHead: 'De verificat — mesajul sursă',
    toVerifyMore: 'Afișează celelalte puncte de verificat ({n})',
    relatedHead: 'Documente asociate',
    relatedTab: 'Documente asociate',
    relatedNone: 'Niciun document Fentrum pentru acest dosar de pacient.',
    dock: {
      label: 'Panou lateral',
      side: 'Schimbă partea',
      min: 'Minimizează',
      max: 'Maximizează',
    },
    sourcesHead: 'Surse',
    citation: 'Deschide sursa {n}',
    patientUnknown: 'Pacient nenumit în document',
    translate: 'Tradu în {language}',
    translating: 'Traducere pe această stație… (prima dată se descarcă modelul limbii)',
    machineTranslation:
      'Traducere automată, făcută pe această stație — textul original este cel care face dovada:',
    translateFailed:
      'Traducerea nu s-a putut face pe această stație. Încercați din nou; textul original rămâne afișat.',
    machineTranslationHestramo:
      'Traducere automată de Hestramo — textul original este cel care face dovada:',
  },
  message: {
    openInHostMissing: 'Acest mesaj nu se află în pagina afișată a e-mailului: poate a fost mutat.',
    unread: 'necitit',
    withAttachments: 'atașament',
    noSubject: '(fără subiect)',
    open: 'Deschide',
    follow: 'Urmărește',
    unfollow: 'Anulează urmărirea',
    markUnread: 'Marchează ca necitit',
    openInHost: 'Deschide în e-mail',
    moveTo: 'Mută în…',
    delete: 'Șterge',
    hostNotFound: 'E-mailul nu a găsit acest mesaj.',
    hostFailed: 'E-mailul nu a putut efectua această acțiune.',
    backToDigest: 'Înapoi la rezumat',
    actions: 'Acțiuni asupra mesajului',
    attachmentsHead: 'Atașamente',
    unreadableAttachment: 'ilizibil fără OCR, niciodată rezumat',
  },
  reviewReasons: {
    'insi-unavailable': 'Teleserviciul INSi indisponibil',
    'insi-not-found': 'INSi nu a găsit nicio identitate',
    'insi-ambiguous': 'Mai multe identități posibile conform INSi',
    'insi-not-confirmed': 'Identitate neconfirmată de INSi',
    'matricule-conflict': 'Număr de identificare diferit de cel din INSi',
    'traits-mismatch': 'Trăsături de identitate discordante',
    'traits-insufficient': 'Trăsături de identitate insuficiente',
    'entity-unclear': 'Dosar de pacient incert',
    'ocr-evidence': 'Conținut citit prin OCR',
    'multiple-hprim-attachments': 'Mai multe fișiere HPRIM în mesaj',
    'ins-recu': 'INS citit într-un document primit',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Numărul de identificare citat în raport nu este cel al identității returnate de INSi.',
    traitsMismatch: 'Discordanță la: {fields}.',
    usedNameOnly: 'Raportul indică doar numele de uz, comparat cu numele de naștere.',
    birthDateImpossible: 'Data nașterii din raport nu există în calendar.',
    traitsInsufficient:
      'Trăsături comparate: {fields} — insuficiente pentru o concordanță puternică.',
    entityAmbiguous: 'Mai multe dosare posibile: {candidates}.',
    entityNone: 'Niciun dosar de pacient recunoscut în mesaj.',
    ocrEvidence: 'O parte din conținut provine dintr-o citire OCR: reverificați-o pe sursă.',
    multipleHprimAttachments:
      'Mesajul conține mai multe fișiere HPRIM: un trimis de laborator poate grupa mai mulți pacienți.',
    insRecu:
      'INS-ul provine dintr-un document atașat unui e-mail al cărui expeditor nu este autentificat: doar confirmarea dumneavoastră produce un document.',
  },
  traitLabels: {
    nom: 'nume',
    prénom: 'prenume',
    'date de naissance': 'data nașterii',
    sexe: 'sex',
  },
  validationQueue: {
    chainNote:
      'Niciun teleserviciu INSi conectat la această instalare: niciun raport nu este clasat automat și nicio intrare nu poate fi confirmată.',
    pending: 'În așteptare: {n}',
    settledSuffix: { one: ' · {n} tratat', few: ' · {n} tratate', other: ' · {n} de tratate' },
    scanButton: 'Examinați mesajele',
    unknownPatient: 'Pacient neidentificat',
    confirmedOn: 'Confirmat la {date}',
    rejectedOn: 'Respins la {date}',
    emptyTitle: 'Nimic de validat.',
    emptyNote: 'Rapoartele al căror pacient nu este sigur vă vor aștepta aici decizia.',
    scanToast: 'Mesaje examinate: {scanned} — în coadă: {queued}.',
  },
  validation: {
    question: 'Cărui pacient îi aparține „{title}”?',
    claimedHead: 'Ce spune raportul',
    claimedName: 'Nume: {value}',
    claimedBirthDate: 'Născut(ă) la: {value}',
    claimedMatricule: 'Număr de identificare: {value}',
    claimedEmpty: 'Raportul nu numește pacientul.',
    claimedFootnote: 'O afirmație, niciodată o identitate.',
    verifiedHead: 'Ce returnează teleserviciul',
    verifiedLine: '{names}, născut(ă) la {birthDate}, sex {sex}',
    verifiedIns: 'INS {matricule} ({kind})',
    verifiedBy: 'Verificat la {date} de {service}',
    unverifiedNote: 'Nicio identitate nu a fost verificată pentru acest raport.',
    candidatesHead: 'Identități citate',
    contentHead: 'Conținut',
    contentOcr: 'Citit prin OCR',
    contentVerbatim: 'Textul raportului',
    noFindings: 'Niciun rezultat numeric.',
    valuesNote: 'Valori preluate întocmai',
    referenceRange: 'ref. {range}',
    sourceMeta: 'Primit la {date} de la {sender}',
    sourceHprim: 'Fișier HPRIM',
    sourceAttachment: 'Atașament',
    sourceBody: 'Corpul mesajului',
    viewSource: 'Vedeți mesajul sursă',
    pendingNote: 'În așteptarea deciziei dumneavoastră.',
    confirmedBy: 'Confirmat de {by} la {date}',
    confirmedDocTail: ' — documentul {id}',
    rejectedBy: 'Respins de {by} la {date}',
    rejectedNoteTail: ' — „{note}”',
    reopen: 'Redeschideți',
    confidentialityLabel: 'Confidențialitatea documentului',
    confidentialityPlaceholder: 'Alegeți…',
    confidentialityN: 'Normală',
    confidentialityR: 'Restrânsă',
    confidentialityV: 'Foarte restrânsă',
    confidentialityRequiredNote: 'Alegeți o confidențialitate pentru a confirma.',
    confirmButton: 'Da, este {name}',
    rejectButton: 'Nu este pentru acest dosar de pacient',
    rejectNoteLabel: 'Motiv (opțional)',
    cannotConfirmNote:
      'Fără o identitate verificată prin INSi, această intrare nu poate fi confirmată: respingeți-o sau lăsați-o în așteptare.',
    reopenedToast: 'Intrare redeschisă.',
    deliveredToast: 'Document depus în căsuța MSSanté.',
    producedToast: 'Document generat — niciun transport conectat, nu s-a trimis nimic.',
    dismissedToast: 'Raport respins. Nu s-a trimis nimic, nu s-a șters nimic.',
  },
  settings: {
    learnedHead: 'Ce a învățat sortarea',
    learnedNone: 'Încă nicio regulă de sortare: corecturile dumneavoastră de tip le creează.',
    ruleScope: {
      message: 'pentru mesaj',
      sender: 'pentru expeditor',
      domain: 'pentru domeniu',
    },
    ruleSource: {
      user: 'corectat de dumneavoastră',
      learned: 'învățat din corecturile dumneavoastră',
    },
    forget: 'Uitați',
    forgotten: 'Regulă uitată.',
    practitionersHead: 'Medicii cabinetului',
    practitionersNone: 'Niciun medic declarat.',
    practitionerLabel: 'Declarați un medic',
    practitionerAdd: 'Declarați',
    practitionerAdded: 'Medic declarat: {name}.',
    workstationsHead: 'Stațiile cabinetului',
    workstationsNone: 'Nicio stație asociată.',
    validUntil: 'valabil până la {date}',
    noExpiry: 'fără expirare',
    revoke: 'Revocați',
    revoked: 'Stație revocată: {name}.',
    revokeFailed: 'Stația {name} nu a putut fi revocată.',
    installationHead: 'Această instalare',
    storeEncrypted: 'Depozit criptat pe această stație.',
    storeUnencrypted:
      'Depozit necriptat: mesajele preluate sunt păstrate necriptat pe această stație.',
    noPractitioner: 'niciun medic asociat',
    title: 'Setări',
    close: 'Închide',
    declarationsHead: 'Declarații',
    declarationsNote: 'Acestea vă angajează.',
    declaredOn: 'Declarat la {date}.',
    neverDeclared: 'Niciodată declarat — se aplică valoarea implicită.',
    clientStatus: 'Starea instalării',
    status: { standard: 'Standard', sensitive: 'Sensibilă', isolated: 'Izolată' },
    domainSante: 'Vocabular medical',
    summaryConsent: 'Rezumat redactat de motor',
    preferencesHead: 'Preferințe',
    groupByLabel: 'Grupare',
    groupBy: { entity: 'După dosar', sender: 'După expeditor', thread: 'După fir' },
    maxPoints: 'Puncte per rezumat',
    language: 'Limba de afișare',
    themeLabel: 'Aspect',
    theme: { auto: 'Sistem', light: 'Luminos', dark: 'Întunecat' },
    erasureHead: 'Dreptul la ștergere',
    erasureNote:
      'Tastați adresa căsuței pentru a șterge tot ce păstrează PRAVELON despre ea pe această stație.',
    eraseLabel: 'Adresa de șters: {address}',
    erase: 'Șterge această căsuță',
    erased: {
      one: '{n} element șters.',
      few: '{n} elemente șterse.',
      other: '{n} de elemente șterse.',
    },
  },
  help: {
    title: 'Ajutor și comenzi rapide',
    unknown: 'Niciun ajutor pentru această vizualizare.',
    ask: {
      label: 'Puneți o întrebare',
      placeholder: 'De exemplu: de ce eșuează preluarea?',
      button: 'Întrebați',
      unknown: 'Nu știu: această întrebare nu corespunde niciunui ajutor scris.',
      stateUnknown: 'Agentul nu a comunicat încă starea preluării.',
      keywords: {
        state: 'preluare|prelua|sosire e-mail|sincroniz|conexiune',
        review: 'revizuire|luat in considerare|de revazut|nou',
        messages: 'mesaj|dosar|casuta|necitit',
        threads: 'firul|fire|conversatie|discutie',
        digests: 'digest|rezumat|sinteza|condens',
        report: 'raport|doar citire',
        validation: 'validare|valida|pacient|raport medical',
        settings: 'setari|limba|tema|aspect|stergere|declaratie',
      },
    },
    view: {
      review:
        'Revizuirea reunește ce a sosit de la ultima dumneavoastră vizită, cele mai urgente mai întâi. „Luat în considerare” pune deoparte o intrare până la următorul mesaj.',
      messages:
        'Mesajele dosarului ales, de la cel mai recent la cel mai vechi. PRAVELON citește și rezumă; nu trimite nimic.',
      threads: 'Firele grupează mesajele aceleiași conversații.',
      digests:
        'Fiecare rezumat preia cuvânt cu cuvânt punctele mesajelor pe care le citează; fiecare punct trimite la sursa sa.',
      report:
        'Raportul arată revizuirea doar pentru citire: nicio decizie, iar intervalul de la ultima vizită rămâne deschis.',
      validation:
        'Rapoartele al căror pacient nu este sigur vă așteaptă aici decizia. Dumneavoastră confirmați pacientul; nimic nu se trimite fără clicul dumneavoastră.',
      settings:
        'Setările cuprind declarațiile instalării, preferințele dumneavoastră de afișare și dreptul la ștergere.',
    },
    state: {
      noAccount: 'Încă nu se preia nicio căsuță pe această stație.',
      releveOk: 'Ultima preluare a reușit la {time}.',
      relevePending: 'Prima preluare este în curs.',
      releveFailed:
        'Preluarea e-mailului eșuează: consultați detaliile în partea de jos a coloanei din stânga.',
    },
  },
  kind: {
    label: 'Tipul mesajului',
    correctedByUser: 'l-ați corectat',
    learnedFromSender: 'dedus din corecturile dumneavoastră pentru acest expeditor',
    fromQuote: 'după „{quote}”',
    fromSubject: 'după subiect',
    undecidable: 'niciun indiciu nu permite o decizie — nu s-a ghicit',
    suggested: 'Hestramo propune: {kind}',
    apply: 'Aplicați',
    ignore: 'Ignorați',
    fixPlaceholder: 'Corectați tipul…',
    applyToSender: 'și pentru tot ce vine de la acest expeditor',
    correctedToast: 'Tip corectat: {kind}.',
  },
  kindLabels: {
    code: 'Cod',
    relance: 'Reamintire',
    facture: 'Factură',
    paiement: 'Plată',
    livraison: 'Livrare',
    'rendez-vous': 'Programare',
    resultat: 'Rezultat',
    ordonnance: 'Rețetă',
    administratif: 'Administrativ',
    publicite: 'Publicitate',
    notification: 'Notificare',
    inconnu: 'Tip necunoscut',
  },
  quarnel: {
    analyse: 'Analizați cu Quarnel',
    aucunSignal: 'Niciun semnal detectat',
    suspect: 'Suspect',
    arnaqueProbable: 'Înșelătorie probabilă',
    indisponible: 'Analiză indisponibilă — aceasta nu înseamnă că mesajul este sigur',
    refuse: 'Politica acestui cont interzice trimiterea acestui mesaj către Quarnel.',
    enCours: 'Analiză în curs…',
    engine: 'motor {version}',
    gaps: {
      one: '{n} verificare neevaluată',
      few: '{n} verificări neevaluate',
      other: '{n} de verificări neevaluate',
    },
  },
  shortcuts: {
    title: 'Comenzi rapide de la tastatură',
    search: '/: căutare',
    openSettings: ',: deschideți setările',
    navigateList: 'Săgeți, Home, End: parcurgeți lista',
    navigateTabs: 'Săgețile stânga și dreapta pe file: schimbați vizualizarea',
    close: 'Esc: închideți',
    help: '?: acest ajutor',
  },
};
