// The clinical reports' validation queue.

export const clinical: Readonly<Record<string, string>> = {
  'crValidation.title': 'Comptes rendus à rattacher',
  'crValidation.empty': 'Aucun compte rendu en attente de validation.',
  'crValidation.loading': 'Chargement de la file de validation…',
  'crValidation.notice.resolved': 'Compte rendu rattaché au dossier choisi.',
  'crValidation.notice.resolved.deposited':
    'Compte rendu rattaché au dossier choisi et déposé par messagerie sécurisée.',
  'crValidation.notice.resolved.depositFailed':
    "Compte rendu rattaché, mais le dépôt n'a pas pu partir : {detail}",
  'crValidation.notice.resolved.producerMissing':
    "Compte rendu rattaché ; le dépôt attend l'identité du producteur (Réglages › Producteur).",
  'crValidation.notice.rejected': 'Entrée rejetée.',
  'crValidation.notice.error': 'Action impossible : {detail}',
  'crValidation.entry.received': 'reçu le {at}',
  'crValidation.entry.ins.qualified': 'INS qualifiée par le téléservice INSi.',
  'crValidation.entry.ins.notQualified': 'INS non qualifiée : {reason}',
  'crValidation.entry.ins.noMatch': "Aucune identité trouvée par l'INSi.",
  'crValidation.entry.ins.error': 'Téléservice INSi en erreur : {reason}',
  'crValidation.entry.candidates': 'Dossiers patient proposés',
  'crValidation.entry.noCandidates': 'Aucun dossier patient proposé.',
  'crValidation.entry.candidate.confidence.exact': 'correspondance exacte',
  'crValidation.entry.candidate.confidence.partial': 'correspondance partielle',
  'crValidation.entry.candidate.confidence.none': 'aucune correspondance',
  'crValidation.entry.resolve': 'Rattacher à ce dossier',
  'crValidation.entry.resolve.blocked':
    "Rattachement impossible : l'INS de ce compte rendu n'a pas été qualifiée par l'INSi. Rejetez l'entrée ou rattachez le document à la main dans le logiciel de dossier patient.",
  'crValidation.entry.reject': 'Rejeter',
  'crValidation.entry.reject.reason': 'Motif du rejet',
};
