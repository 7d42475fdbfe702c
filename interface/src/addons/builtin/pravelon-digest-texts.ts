// The texts of the built-in PRAVELON digest, by language. Missing languages
// and keys fall back to English, then French.

import type { TextTable } from './builtin-kit.ts';

export const PRAVELON_DIGEST_TEXTS: TextTable = {
  fr: {
    noSubject: '(sans objet)',
    messageCount: '{count} message(s)',
    provisioned: "Boîte transmise à l'agent Pravelon de ce poste : {address}.",
    unpaired:
      'Aucun agent Pravelon apparié sur ce poste : votre boîte ne lui a pas été transmise, le digest ci-dessous ne porte que sur les messages déjà chargés ici.',
    failed: "Votre boîte n'a pas pu être transmise à l'agent Pravelon : {reason}",
    provisionedOthers: 'Autres boîtes transmises : {addresses}.',
    failedOther: "Une autre boîte n'a pas pu être transmise : {reason}",
    unknownError: 'erreur inconnue.',
    unreadable: "{count} message(s) n'ont pas pu être relevés et ne figurent pas dans ce digest.",
    omittedSenders:
      '{count} correspondant(s) supplémentaire(s) ne figurent pas dans ce digest : la limite de {max} expéditeurs condensés est atteinte.',
    truncatedBackfill:
      "Ce digest ne porte que sur les {count} message(s) les plus récents du dossier : les plus anciens n'ont pas été relevés.",
    unsaved:
      "Ce digest n'a pas pu être enregistré sur ce poste : il sera recalculé à la prochaine ouverture.",
    summaryEmpty: '{count} message(s) analysé(s), aucun expéditeur condensé.',
    summary: '{senders} expéditeur(s) condensé(s) sur {count} message(s) analysé(s).',
  },
  en: {
    noSubject: '(no subject)',
    messageCount: '{count} message(s)',
    provisioned: "Mailbox handed to this workstation's Pravelon agent: {address}.",
    unpaired:
      'No Pravelon agent is paired on this workstation: your mailbox was not handed to it, and the digest below covers only the messages already loaded here.',
    failed: 'Your mailbox could not be handed to the Pravelon agent: {reason}',
    provisionedOthers: 'Other mailboxes handed over: {addresses}.',
    failedOther: 'Another mailbox could not be handed over: {reason}',
    unknownError: 'unknown error.',
    unreadable: '{count} message(s) could not be read and are not in this digest.',
    omittedSenders:
      '{count} more correspondent(s) are not in this digest: the limit of {max} condensed senders is reached.',
    truncatedBackfill:
      'This digest covers only the {count} most recent message(s) of the folder: older ones were not read.',
    unsaved:
      'This digest could not be saved on this workstation: it will be worked out again next time.',
    summaryEmpty: '{count} message(s) analysed, no sender condensed.',
    summary: '{senders} sender(s) condensed from {count} message(s) analysed.',
  },
};
