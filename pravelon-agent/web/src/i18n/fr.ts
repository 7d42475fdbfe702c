/** French, the source language: every other pack follows these keys and placeholders. */

import type { Pack } from './pack.ts';

export const fr: Pack = {
  boot: {
    agentUnreachable: 'Agent injoignable : {message}',
    loadFailed: 'Cette vue n’a pas pu être chargée : {message}',
  },
  auth: {
    title: 'Connexion requise',
    body: 'PRAVELON condense votre correspondance : connectez-vous avec votre identité Zortak pour continuer.',
    button: 'Se connecter avec Zortak',
    noAccount: 'Pas encore de compte ?',
    registerLink: 'Créer un compte Zortak',
    framed:
      'La connexion se fait dans un onglet PRAVELON ouvert à part, pas dans la messagerie : ouvrez http://127.0.0.1:7845 dans votre navigateur, connectez-vous, puis revenez ici.',
  },
  accountAdd: {
    failedTitle: 'La boîte n’a pas pu être ajoutée',
    title: 'Ajouter votre boîte mail',
    repairTitle: 'Corriger les identifiants de {address}',
    body: 'PRAVELON relève la boîte sur ce poste et n’envoie rien : ni réponse, ni message. Les identifiants restent sur cet appareil.',
    operatorLabel: 'Type de boîte',
    operatorStandard: 'Boîte mail standard',
    operatorMailiz: 'MSSanté — Mailiz',
    addressLabel: 'Adresse',
    passwordLabel: 'Mot de passe d’application',
    passwordHint:
      'Créé dans les réglages de sécurité de votre messagerie ; ce n’est pas forcément votre mot de passe habituel.',
    tokenLabel: 'Jeton Pro Santé Connect',
    tokenHint: 'Obtenu en vous connectant par carte CPS ou e-CPS.',
    advanced: 'Réglages avancés',
    hostLabel: 'Serveur IMAP',
    hostPlaceholder: 'détecté automatiquement',
    hostPlaceholderMailiz: 'imap.mailiz.mssante.fr',
    portLabel: 'Port',
    secureLabel: 'Chiffrement',
    secureAuto: 'Automatique',
    secureYes: 'Oui (TLS)',
    secureNo: 'Non (STARTTLS / texte clair)',
    mailboxLabel: 'Dossier',
    submit: 'Tester et connecter',
    cancel: 'Annuler',
  },
  nav: {
    switchAccount: 'Changer de compte (actuel : {address})',
    resizeSidebar: 'Redimensionner la colonne des dossiers',
    resizeList: 'Redimensionner la liste',
    settings: 'Réglages',
    settingsUndeclared: 'Réglages — statut de l’installation jamais déclaré',
    publisher: 'Édité par CALWEND',
    noAccount: 'aucun compte',
    skipToContent: 'Aller au contenu',
    unreadCount: { one: '{n} non lu', other: '{n} non lus' },
  },
  privacy: {
    localLabel: 'Traitement local',
    localNote: 'Aucune donnée ne quitte cet appareil.',
    unencryptedLabel: 'Magasin non chiffré',
    unencryptedNote:
      'Les messages relevés sont conservés sur ce poste sans chiffrement du magasin.',
  },
  releve: {
    pending: 'Première relève en cours…',
    lastAt: 'Courrier relevé à {time}',
    failed: 'La relève du courrier échoue',
    failedNote: 'La revue ne montre que ce qui était déjà relevé.',
    staleNote:
      'Aucune relève n’a encore abouti — la revue ne montre que ce qui est déjà dans le magasin.',
    since: 'Depuis le {date}',
    lastGood: 'Dernière relève réussie : {date}',
    neverGood: 'Aucune relève n’a encore abouti',
    serverAnswer: 'Réponse du serveur : {detail}',
    repair: 'Corriger les identifiants',
    problem: {
      auth: {
        title: 'Identifiants refusés par le serveur',
        action:
          'Le mot de passe d’application a peut-être expiré ou été révoqué : saisissez-en un nouveau.',
      },
      tls: {
        title: 'Connexion sécurisée impossible',
        action:
          'Le certificat ou le chiffrement du serveur n’est pas accepté : vérifiez le serveur et le port.',
      },
      quota: {
        title: 'Le fournisseur limite les connexions',
        action: 'Trop de connexions ou quota atteint : la prochaine relève réessaiera d’elle-même.',
      },
      mailbox: {
        title: 'Dossier introuvable sur le serveur',
        action:
          'Le dossier relevé n’existe pas ou plus : vérifiez son nom dans les réglages avancés.',
      },
      network: {
        title: 'Serveur de messagerie injoignable',
        action: 'Vérifiez la connexion du poste à Internet ; la prochaine relève réessaiera.',
      },
      unknown: {
        title: 'La relève a échoué',
        action: 'La cause n’a pas pu être identifiée ; la prochaine relève réessaiera.',
      },
      'never-provisioned': {
        title: 'Aucune boîte transmise',
        action: 'Ouvrez Voldrane pour qu’il transmette les boîtes à PRAVELON.',
      },
      'not-reprovisioned': {
        title: 'En attente de la messagerie',
        action: 'Voldrane transmet la boîte à son démarrage ; ouvrez-le si cela dure.',
      },
      misconfigured: {
        title: 'Relève mal configurée',
        action: 'Les réglages de la boîte sont illisibles ou incomplets : corrigez-les.',
      },
      disabled: {
        title: 'Relève désactivée',
        action: 'La relève automatique est coupée sur cette installation.',
      },
      stale: {
        title: 'Aucune relève récente',
        action:
          'La relève ne réussit plus depuis longtemps sans signaler d’erreur : redémarrez PRAVELON.',
      },
      'agent-unreachable': {
        title: 'Agent injoignable',
        action:
          'Le moteur de PRAVELON ne répond pas ; cette page reprendra d’elle-même à son retour.',
      },
    },
  },
  search: {
    placeholder: 'Rechercher',
    resultsStatus: { one: '{n} résultat.', other: '{n} résultats.' },
  },
  tabs: {
    review: 'Revue',
    messages: 'Messages',
    threads: 'Fils',
    digests: 'Digests',
    report: 'Rapport',
    validation: 'Validation',
    pendingCount: '{n} en attente',
  },
  errors: {
    delai:
      'Pravelon met trop de temps à répondre : la boîte est volumineuse et le calcul n’a pas pu finir. Patientez un instant puis réessayez — rien n’a été perdu.',
    'agent-arrete':
      'Le moteur de Pravelon ne répond plus : il s’est arrêté ou redémarre. Fermez puis rouvrez Pravelon depuis Voldrane ; si cela persiste, quittez et relancez Voldrane.',
    'session-expiree':
      'Votre connexion a expiré. Reconnectez-vous pour continuer : rien n’a été modifié.',
    'acces-revoque':
      'Votre accès à Pravelon a été retiré par l’administrateur du cabinet. Contactez-le si vous pensez que c’est une erreur.',
    'acces-refuse':
      'Cette action n’est pas autorisée pour votre compte ou votre rôle (par exemple, le secrétariat n’a pas accès au contenu clinique).',
    version:
      'Pravelon et son moteur ne sont pas à la même version. Fermez puis rouvrez Pravelon ; si cela persiste, mettez Voldrane à jour (Réglages › Mises à jour).',
    'compte-inconnu':
      'Cette boîte n’est pas (ou plus) connue de Pravelon : elle a peut-être été retirée. Dans Voldrane, rouvrez Pravelon pour qu’elle lui soit retransmise ; sinon, ajoutez-la de nouveau (« Ajouter votre boîte mail »).',
    introuvable:
      'Cet élément n’existe plus : il a été supprimé, déplacé ou déjà traité depuis l’affichage. Rechargez la vue.',
    'saisie-incomplete':
      'Il manque une information pour faire cette action (sélection, adresse, nom ou signature). Complétez puis recommencez.',
    'trop-volumineux':
      'La demande est trop volumineuse (trop d’éléments sélectionnés ou texte trop long). Réduisez la sélection et recommencez.',
    'garde-fou':
      'Pravelon a écarté ce résultat : une valeur ne se retrouvait pas mot pour mot dans le message d’origine. Par sécurité, l’entrée reste dans sa version d’origine, sans rien d’inventé.',
    'assistance-indisponible':
      'L’assistance IA n’a pas pu répondre (service indisponible ou réponse inutilisable). L’entrée reste dans sa version d’origine, sans IA ; réessayez plus tard.',
    'base-occupee':
      'La base de Pravelon est occupée (une relève du courrier est en cours). Réessayez dans quelques secondes.',
    disque:
      'Pravelon ne peut plus écrire sur le disque (disque plein ou droits insuffisants). Libérez de l’espace, puis réessayez.',
    'reference-manquante':
      'Un élément lié n’existe plus (boîte ou praticien supprimé entre-temps). Rechargez Pravelon et recommencez.',
    'deja-en-cours':
      'Cette opération est déjà en cours. Attendez qu’elle se termine avant de la relancer.',
    'deja-decide':
      'Cette entrée a déjà été traitée. Rouvrez-la d’abord si vous voulez changer la décision.',
    'identite-non-verifiee':
      'L’identité du patient n’est pas vérifiée par le téléservice INSi : rien n’a été transmis. Vérifiez l’identité, puis recommencez.',
    'source-modifiee':
      'Le message d’origine a changé depuis l’affichage : le compte rendu ne correspond plus. Rechargez la vue et vérifiez avant de confirmer.',
    'document-invalide':
      'Le document à transmettre est incomplet (une information obligatoire manque). Rien n’a été envoyé ; complétez le dossier puis recommencez.',
    'politique-sortie':
      'La politique de sécurité de l’installation interdit d’envoyer ces données vers ce service. Rien n’est sorti du poste.',
    'segur-non-configure':
      'La transmission des comptes rendus n’est pas encore configurée sur cette installation (émetteur non déclaré). Contactez votre support.',
    'voie-indisponible':
      'La voie de transmission choisie n’est pas disponible. Rien n’a été envoyé ; réessayez plus tard ou contactez votre support.',
    'adresse-illisible':
      'Pravelon ne trouve pas le serveur de cette adresse. Vérifiez l’adresse, ou indiquez le serveur de messagerie à la main.',
    'mailiz-psc':
      'Une boîte Mailiz s’ouvre par Pro Santé Connect (carte CPS ou e-CPS), pas par mot de passe. Reconnectez-vous par Pro Santé Connect.',
    'mot-de-passe-requis':
      'L’adresse et le mot de passe d’application de la boîte sont tous deux nécessaires.',
    'non-supporte': 'Cette action n’est pas disponible sur cette installation.',
    'connexion-boite': 'La connexion à la boîte a échoué. Le détail est indiqué ci-dessous.',
    inconnu:
      'Une erreur inattendue s’est produite. Réessayez ; si elle se répète, son détail est noté dans le journal de diagnostic envoyé au support.',
  },
  common: {
    close: 'Fermer',
    none: 'aucun',
    networkError: 'Agent injoignable. Vérifiez la connexion et réessayez.',
    working: 'Travail en cours…',
    busyTask: 'Opération en cours',
    noticeClose: 'Fermer la notification',
    requestError: 'La demande a échoué.',
    timeout: 'Pas de réponse à temps.',
    unknownAccount: 'Compte inconnu.',
    notFound: 'Élément introuvable : il a peut-être été supprimé ou déplacé.',
    unknownUser: 'utilisateur non identifié',
  },
  empty: {
    noAccount: 'Aucun compte. Lancer une relève d’abord.',
    noResults: 'Aucun résultat.',
    selectEntry: 'Choisissez une entrée à gauche pour la lire.',
    nothingToReview: 'Rien à revoir.',
    noThreads: 'Aucun fil.',
    nothingToValidate: 'Rien à valider.',
    noMessages: 'Aucun message dans ce dossier.',
    loading: 'Chargement…',
    noDigests: 'Aucun condensé pour l’instant.',
  },
  review: {
    mailboxes: 'Boîtes de la revue',
    accountsLegend: 'Boîtes de la revue',
    excludedByGuard: {
      one: '{n} entrée écartée par le garde-fou d’ancrage : une valeur ne se retrouvait pas dans le message.',
      other:
        '{n} entrées écartées par le garde-fou d’ancrage : une valeur ne se retrouvait pas dans le message.',
    },
    upToDateTitle: 'Tout est pris en compte.',
    upToDateNote: 'Les nouveaux messages apparaîtront ici à la prochaine relève.',
    since: 'Depuis votre dernier passage, le {date}.',
    countWithNew: { one: '{n} message{extra}', other: '{n} messages{extra}' },
    patients: 'Patients : {names}',
    newSuffix: { one: ' · {n} nouveau', other: ' · {n} nouveaux' },
  },
  decisions: {
    acknowledged: {
      label: 'Pris en compte',
      hint: 'Vous avez lu ; l’entrée revient si un nouveau message arrive.',
    },
    kept: { label: 'À garder', hint: 'L’entrée reste dans la revue.' },
    archived: { label: 'Archiver', hint: 'Sortir l’entrée de la revue et la ranger.' },
    deleted: {
      label: 'Supprimer',
      hint: 'Retirer l’entrée de la revue pour de bon.',
      confirm: 'Confirmer : retirer pour de bon',
    },
    validatedOn: 'Validé le {date}',
    reopenedTail: { one: ' — rouvert par {n} message', other: ' — rouvert par {n} messages' },
    unchangedTail: ' — rien de nouveau depuis',
  },
  attentionReasons: {
    'to-verify': { one: '{n} point à vérifier', other: '{n} points à vérifier' },
    decisive: { one: '{n} élément décisif', other: '{n} éléments décisifs' },
    actionable: 'à traiter',
    unresolved: 'dossier non identifié',
    fresh: { one: '{n} nouveau', other: '{n} nouveaux' },
    omitted: { one: '{n} point replié', other: '{n} points repliés' },
    volume: { one: '{n} message', other: '{n} messages' },
  },
  digest: {
    noneForSender: 'Aucun condensé ne cite {address} pour l’instant.',
    synthesisTitle: 'Synthèse',
    extractive: 'extraction verbatim',
    assisted: 'condensation assistée',
    extractiveNote: 'Chaque point est repris mot pour mot du message cité.',
    noFacts: 'Aucun élément factuel identifié.',
    omitted: { one: '{n} point non affiché', other: '{n} points non affichés' },
    toVerifyHead: 'À vérifier — message source',
    toVerifyMore: 'Afficher les {n} autres points à vérifier',
    relatedHead: 'Documents liés',
    relatedTab: 'Documents liés',
    relatedNone: 'Aucun document Fentrum pour ce dossier.',
    dock: {
      label: 'Panneau latéral',
      side: 'Changer de côté',
      min: 'Réduire',
      max: 'Agrandir',
    },
    sourcesHead: 'Sources',
    citation: 'Ouvrir la source {n}',
    patientUnknown: 'Patient non nommé dans le document',
    translate: 'Traduire en {language}',
    translating:
      'Traduction sur ce poste… (la première fois, le modèle de la langue se télécharge)',
    machineTranslation:
      'Traduction automatique, faite sur ce poste — le texte d’origine fait foi :',
    translateFailed:
      'La traduction n’a pas pu se faire sur ce poste. Réessayez ; le texte d’origine reste affiché.',
    machineTranslationHestramo:
      'Traduction automatique par Hestramo — le texte d’origine fait foi :',
  },
  message: {
    openInHostMissing:
      'Ce message n’est pas dans la page affichée de la messagerie : il a pu être déplacé.',
    unread: 'non lu',
    withAttachments: 'pièce jointe',
    noSubject: '(sans objet)',
    open: 'Ouvrir',
    follow: 'Suivre',
    unfollow: 'Ne plus suivre',
    markUnread: 'Marquer non lu',
    openInHost: 'Ouvrir dans la messagerie',
    moveTo: 'Déplacer vers…',
    delete: 'Supprimer',
    hostNotFound: 'La messagerie n’a pas trouvé ce message.',
    hostFailed: 'La messagerie n’a pas pu faire ce geste.',
    backToDigest: 'Retour au condensé',
    actions: 'Actions sur le message',
    attachmentsHead: 'Pièces jointes',
    unreadableAttachment: 'illisible sans OCR, jamais résumée',
  },
  reviewReasons: {
    'insi-unavailable': 'Téléservice INSi indisponible',
    'insi-not-found': 'Aucune identité trouvée par INSi',
    'insi-ambiguous': 'Plusieurs identités possibles selon INSi',
    'insi-not-confirmed': 'Identité non confirmée par INSi',
    'matricule-conflict': 'Matricule différent de celui d’INSi',
    'traits-mismatch': 'Traits d’identité discordants',
    'traits-insufficient': 'Traits d’identité insuffisants',
    'entity-unclear': 'Dossier patient incertain',
    'ocr-evidence': 'Contenu lu par OCR',
    'multiple-hprim-attachments': 'Plusieurs fichiers HPRIM dans le message',
    'ins-recu': 'INS lu dans un document reçu',
  },
  reviewReasonDetails: {
    matriculeConflict:
      'Le matricule cité par le compte rendu n’est pas celui de l’identité rendue par INSi.',
    traitsMismatch: 'Discordance sur : {fields}.',
    usedNameOnly: 'Le compte rendu ne donne que le nom d’usage, comparé au nom de naissance.',
    birthDateImpossible: 'La date de naissance du compte rendu n’existe pas au calendrier.',
    traitsInsufficient: 'Traits comparés : {fields} — pas assez pour une concordance forte.',
    entityAmbiguous: 'Plusieurs dossiers possibles : {candidates}.',
    entityNone: 'Aucun dossier patient reconnu dans le message.',
    ocrEvidence: 'Une partie du contenu vient d’une lecture OCR : relisez-la sur la source.',
    multipleHprimAttachments:
      'Le message porte plusieurs fichiers HPRIM : un courrier de laboratoire peut grouper plusieurs patients.',
    insRecu:
      'L’INS vient d’un document joint à un courriel dont l’expéditeur n’est pas authentifié : seule votre confirmation produit un document.',
  },
  traitLabels: {
    nom: 'nom',
    prénom: 'prénom',
    'date de naissance': 'date de naissance',
    sexe: 'sexe',
  },
  validationQueue: {
    chainNote:
      'Téléservice INSi non branché sur cette installation : aucun compte rendu n’est classé automatiquement et aucune entrée n’est confirmable.',
    pending: '{n} en attente',
    settledSuffix: { one: ' · {n} traité', other: ' · {n} traités' },
    scanButton: 'Passer les messages au crible',
    unknownPatient: 'Patient non identifié',
    confirmedOn: 'Confirmé le {date}',
    rejectedOn: 'Écarté le {date}',
    emptyTitle: 'Rien à valider.',
    emptyNote:
      'Les comptes rendus dont le patient n’est pas certain attendront ici votre décision.',
    scanToast: 'Messages examinés : {scanned} — en file : {queued}.',
  },
  validation: {
    question: 'À quel patient rattacher « {title} » ?',
    claimedHead: 'Ce que dit le compte rendu',
    claimedName: 'Nom : {value}',
    claimedBirthDate: 'Né(e) le : {value}',
    claimedMatricule: 'Matricule : {value}',
    claimedEmpty: 'Le compte rendu ne nomme pas le patient.',
    claimedFootnote: 'Une prétention, jamais une identité.',
    verifiedHead: 'Ce que rend le téléservice',
    verifiedLine: '{names}, né(e) le {birthDate}, sexe {sex}',
    verifiedIns: 'INS {matricule} ({kind})',
    verifiedBy: 'Vérifié le {date} par {service}',
    unverifiedNote: 'Aucune identité n’a été vérifiée pour ce compte rendu.',
    candidatesHead: 'Identités citées',
    contentHead: 'Contenu',
    contentOcr: 'Lu par OCR',
    contentVerbatim: 'Texte du compte rendu',
    noFindings: 'Aucun résultat chiffré.',
    valuesNote: 'Valeurs reprises telles quelles',
    referenceRange: 'réf. {range}',
    sourceMeta: 'Reçu le {date} de {sender}',
    sourceHprim: 'Fichier HPRIM',
    sourceAttachment: 'Pièce jointe',
    sourceBody: 'Corps du message',
    viewSource: 'Voir le message source',
    pendingNote: 'En attente de votre décision.',
    confirmedBy: 'Confirmé par {by} le {date}',
    confirmedDocTail: ' — document {id}',
    rejectedBy: 'Écarté par {by} le {date}',
    rejectedNoteTail: ' — « {note} »',
    reopen: 'Rouvrir',
    confidentialityLabel: 'Confidentialité du document',
    confidentialityPlaceholder: 'Choisir…',
    confidentialityN: 'Normal',
    confidentialityR: 'Restreint',
    confidentialityV: 'Très restreint',
    confidentialityRequiredNote: 'Choisissez une confidentialité pour confirmer.',
    confirmButton: 'C’est bien {name}',
    rejectButton: 'Ce n’est pas pour ce dossier',
    rejectNoteLabel: 'Motif (facultatif)',
    cannotConfirmNote:
      'Sans identité vérifiée par INSi, cette entrée ne peut pas être confirmée : écartez-la ou laissez-la en attente.',
    reopenedToast: 'Entrée rouverte.',
    deliveredToast: 'Document déposé sur la boîte MSSanté.',
    producedToast: 'Document produit — aucun transport branché, rien n’a été envoyé.',
    dismissedToast: 'Compte rendu écarté. Rien n’a été envoyé, rien n’a été effacé.',
  },
  settings: {
    learnedHead: 'Ce que le tri a appris',
    learnedNone: 'Aucune règle de tri pour l’instant : vos corrections de type en créent.',
    ruleScope: {
      message: 'pour le message',
      sender: 'pour l’expéditeur',
      domain: 'pour le domaine',
    },
    ruleSource: { user: 'corrigé par vous', learned: 'appris de vos corrections' },
    forget: 'Oublier',
    forgotten: 'Règle oubliée.',
    practitionersHead: 'Praticiens du cabinet',
    practitionersNone: 'Aucun praticien déclaré.',
    practitionerLabel: 'Déclarer un praticien',
    practitionerAdd: 'Déclarer',
    practitionerAdded: 'Praticien déclaré : {name}.',
    workstationsHead: 'Postes du cabinet',
    workstationsNone: 'Aucun poste apparié.',
    validUntil: 'valide jusqu’au {date}',
    noExpiry: 'sans échéance',
    revoke: 'Révoquer',
    revoked: 'Poste révoqué : {name}.',
    revokeFailed: 'Le poste {name} n’a pas pu être révoqué.',
    installationHead: 'Cette installation',
    storeEncrypted: 'Magasin chiffré sur ce poste.',
    storeUnencrypted:
      'Magasin non chiffré : les messages relevés sont conservés en clair sur ce poste.',
    noPractitioner: 'aucun praticien rattaché',
    title: 'Réglages',
    close: 'Fermer',
    declarationsHead: 'Déclarations',
    declarationsNote: 'Elles engagent.',
    declaredOn: 'Déclaré le {date}.',
    neverDeclared: 'Jamais déclaré — la valeur par défaut s’applique.',
    clientStatus: 'Statut de l’installation',
    status: { standard: 'Standard', sensitive: 'Sensible', isolated: 'Isolée' },
    domainSante: 'Vocabulaire médical',
    summaryConsent: 'Résumé rédigé par le moteur',
    preferencesHead: 'Préférences',
    groupByLabel: 'Regroupement',
    groupBy: { entity: 'Par dossier', sender: 'Par expéditeur', thread: 'Par fil' },
    maxPoints: 'Points par condensé',
    language: 'Langue d’affichage',
    themeLabel: 'Apparence',
    theme: { auto: 'Système', light: 'Clair', dark: 'Sombre' },
    erasureHead: 'Droit à l’effacement',
    erasureNote:
      'Tapez l’adresse de la boîte pour effacer tout ce que PRAVELON en garde sur ce poste.',
    eraseLabel: 'Adresse à effacer : {address}',
    erase: 'Effacer cette boîte',
    erased: { one: '{n} élément effacé.', other: '{n} éléments effacés.' },
  },
  help: {
    title: 'Aide et raccourcis',
    unknown: 'Pas d’aide pour cette vue.',
    ask: {
      label: 'Poser une question',
      placeholder: 'Par exemple : pourquoi la relève échoue ?',
      button: 'Demander',
      unknown: 'Je ne sais pas : cette question ne correspond à aucune aide écrite.',
      stateUnknown: 'L’agent n’a encore rien dit de l’état de la relève.',
      keywords: {
        state: 'releve|relever|courrier arrive|synchronis|connexion',
        review: 'revue|pris en compte|a revoir|nouveau',
        messages: 'message|dossier|boite|non lu',
        threads: 'fils|conversation|echange',
        digests: 'digest|condense|synthese|resume',
        report: 'rapport|lecture seule',
        validation: 'validation|valider|patient|compte rendu',
        settings: 'reglage|langue|theme|apparence|effacement|declaration',
      },
    },
    view: {
      review:
        'La revue rassemble ce qui est arrivé depuis votre dernier passage, le plus urgent d’abord. « Pris en compte » range une entrée jusqu’au prochain message.',
      messages:
        'Les messages du dossier choisi, du plus récent au plus ancien. PRAVELON lit et condense ; il n’envoie rien.',
      threads: 'Les fils regroupent les messages d’une même conversation.',
      digests:
        'Chaque condensé reprend mot pour mot les points des messages qu’il cite ; chaque point renvoie à sa source.',
      report:
        'Le rapport montre la revue en lecture seule : aucune décision, et la fenêtre depuis le dernier passage reste ouverte.',
      validation:
        'Les comptes rendus dont le patient n’est pas certain attendent ici votre décision. Vous confirmez quel patient ; rien n’est envoyé sans votre clic.',
      settings:
        'Les réglages portent les déclarations de l’installation, vos préférences d’affichage et le droit à l’effacement.',
    },
    state: {
      noAccount: 'Aucune boîte n’est encore relevée sur ce poste.',
      releveOk: 'La dernière relève a réussi à {time}.',
      relevePending: 'La première relève est en cours.',
      releveFailed:
        'La relève du courrier échoue : voyez le détail en bas de la colonne de gauche.',
    },
  },
  kind: {
    label: 'Type du message',
    correctedByUser: 'vous l’avez corrigé',
    learnedFromSender: 'déduit de vos corrections sur cet expéditeur',
    fromQuote: 'd’après « {quote} »',
    fromSubject: 'd’après l’objet',
    undecidable: 'aucun indice ne permet de trancher — non deviné',
    suggested: 'Hestramo propose : {kind}',
    apply: 'Faire',
    ignore: 'Ignorer',
    fixPlaceholder: 'Corriger le type…',
    applyToSender: 'et pour tout cet expéditeur',
    correctedToast: 'Type corrigé : {kind}.',
  },
  kindLabels: {
    code: 'Code',
    relance: 'Relance',
    facture: 'Facture',
    paiement: 'Paiement',
    livraison: 'Livraison',
    'rendez-vous': 'Rendez-vous',
    resultat: 'Résultat',
    ordonnance: 'Ordonnance',
    administratif: 'Administratif',
    publicite: 'Publicité',
    notification: 'Notification',
    inconnu: 'Type inconnu',
  },
  quarnel: {
    analyse: 'Analyser avec Quarnel',
    aucunSignal: 'Aucun signal détecté',
    suspect: 'Suspect',
    arnaqueProbable: 'Arnaque probable',
    indisponible: 'Analyse indisponible — cela ne veut pas dire que le message est sain',
    refuse: 'La politique de ce compte interdit d’envoyer ce message à Quarnel.',
    enCours: 'Analyse en cours…',
    engine: 'moteur {version}',
    gaps: { one: '{n} vérification non évaluée', other: '{n} vérifications non évaluées' },
  },
  shortcuts: {
    title: 'Raccourcis clavier',
    search: '/ : rechercher',
    openSettings: ', : ouvrir les réglages',
    navigateList: 'Flèches, Début, Fin : parcourir la liste',
    navigateTabs: 'Flèches gauche et droite sur les onglets : changer de vue',
    close: 'Échap : fermer',
    help: '? : cette aide',
  },
};
