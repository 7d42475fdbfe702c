/**
 * The stable codes every refusal of the API carries. The reasons are French
 * texts fixed in the agent; the interface explains the code, never the reason.
 */

export const ERROR_CODES = [
  'delai',
  'agent-arrete',
  'session-expiree',
  'acces-revoque',
  'acces-refuse',
  'version',
  'compte-inconnu',
  'introuvable',
  'saisie-incomplete',
  'trop-volumineux',
  'garde-fou',
  'assistance-indisponible',
  'base-occupee',
  'disque',
  'reference-manquante',
  'deja-en-cours',
  'deja-decide',
  'identite-non-verifiee',
  'source-modifiee',
  'document-invalide',
  'politique-sortie',
  'segur-non-configure',
  'voie-indisponible',
  'adresse-illisible',
  'mailiz-psc',
  'mot-de-passe-requis',
  'non-supporte',
  'connexion-boite',
  'inconnu',
] as const;

export type ErrorCode = (typeof ERROR_CODES)[number];

type Rule = { readonly code: ErrorCode; readonly test: (reason: string) => boolean };

const begins =
  (...prefixes: string[]) =>
  (reason: string) =>
    prefixes.some((p) => reason.startsWith(p));
const holds =
  (...parts: string[]) =>
  (reason: string) =>
    parts.some((p) => reason.includes(p));
const holdsAnyCase =
  (...parts: string[]) =>
  (reason: string) => {
    const lower = reason.toLowerCase();
    return parts.some((p) => lower.includes(p.toLowerCase()));
  };

/** First match wins: the order is the table's. */
const RULES: readonly Rule[] = [
  {
    code: 'delai',
    test: (r) => r.startsWith('agent injoignable : ') && holdsAnyCase('abort', 'délai')(r),
  },
  { code: 'agent-arrete', test: (r) => r.toLowerCase().startsWith('agent injoignable') },
  { code: 'session-expiree', test: begins('authentification Zortak requise') },
  { code: 'acces-revoque', test: begins('accès révoqué') },
  {
    code: 'acces-refuse',
    test: begins(
      'origine refusée',
      'jeton invalide',
      'route hors contrat addon',
      'rôle sans accès',
      'réglage global (sans compte) réservé',
      'compte hors périmètre',
      'pas un jeton addon',
    ),
  },
  {
    code: 'version',
    test: begins(
      'route inconnue',
      'réglage inconnu',
      'décision inconnue',
      'type inconnu',
      'état inconnu',
      'corps de requête illisible',
      'plafond de balayage invalide',
    ),
  },
  { code: 'compte-inconnu', test: begins('compte inconnu') },
  {
    code: 'introuvable',
    test: begins(
      'entrée de file inconnue',
      'message hors compte',
      'dossier hors compte',
      'brouillon inconnu',
    ),
  },
  {
    code: 'saisie-incomplete',
    test: begins(
      'compte manquant',
      'compte et adresse requis',
      'compte, adresse et messages de la revue requis',
      'message requis',
      'entité à rattacher manquante',
      'un praticien doit avoir un nom',
      'adresse obligatoire',
      'sélection de points manquante',
      'texte ou langue cible manquant',
      'la décision doit être signée',
      'envoi sans destinataire',
    ),
  },
  { code: 'trop-volumineux', test: begins('corps de requête trop volumineux') },
  { code: 'garde-fou', test: begins('Garde-fou PRAVELON') },
  { code: 'assistance-indisponible', test: begins('Hestramo (', 'Assistance PRAVELON (') },
  { code: 'base-occupee', test: holdsAnyCase('database is locked', 'SQLITE_BUSY') },
  {
    code: 'disque',
    test: holdsAnyCase(
      'disk is full',
      'SQLITE_FULL',
      'readonly database',
      'SQLITE_READONLY',
      'ENOSPC',
      'EACCES',
    ),
  },
  { code: 'reference-manquante', test: holds('FOREIGN KEY constraint failed') },
  { code: 'deja-en-cours', test: holds('déjà en cours') },
  {
    code: 'deja-decide',
    test: holds(
      'a déjà été décidée',
      'a déjà été confirmée',
      'a déjà été refusée',
      'déjà envoyé',
      'déjà en file',
      'déjà abandonné',
    ),
  },
  {
    code: 'identite-non-verifiee',
    test: begins(
      'Identité non vérifiée',
      'aucune identité vérifiée par INSi',
      "l'identité confirmée n'est pas celle proposée",
    ),
  },
  {
    code: 'source-modifiee',
    test: begins(
      'une citation du compte rendu ne correspond plus',
      "le pipeline n'a produit aucun document",
    ),
  },
  { code: 'document-invalide', test: begins('Document Ségur invalide') },
  { code: 'politique-sortie', test: begins('Politique de sortie PRAVELON') },
  { code: 'segur-non-configure', test: begins('chaîne Ségur non configurée') },
  { code: 'voie-indisponible', test: begins('Voie B indisponible') },
  { code: 'adresse-illisible', test: begins('adresse illisible') },
  {
    code: 'mailiz-psc',
    test: holds('jeton Pro Santé Connect obligatoire', 'mot de passe refusé pour Mailiz'),
  },
  {
    code: 'mot-de-passe-requis',
    test: begins('adresse et mot de passe d’application obligatoires'),
  },
  {
    code: 'non-supporte',
    test: holds('non supporté par cet agent', 'provisionnement de compte non supporté'),
  },
];

/** The code of a refusal, from its status and its reason. */
export function errorCode(status: number, reason: string): ErrorCode {
  if (status === 504)
    return holdsAnyCase('fetch failed', 'ECONNREFUSED')(reason) ? 'agent-arrete' : 'delai';
  const rule = RULES.find((r) => r.test(reason));
  if (rule) return rule.code;
  if (status === 401) return 'session-expiree';
  if (status === 403) return 'acces-refuse';
  if (status === 404) return 'version';
  return 'inconnu';
}
