import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ERROR_CODES, errorCode } from './error-codes.ts';

test('29 codes, in their order of priority', () => {
  assert.equal(ERROR_CODES.length, 29);
  assert.equal(ERROR_CODES[0], 'delai');
  assert.equal(ERROR_CODES.at(-1), 'inconnu');
});

test('the code of a reason', () => {
  const cases: [number, string, string][] = [
    [504, 'agent injoignable : fetch failed', 'agent-arrete'],
    [504, 'connect ECONNREFUSED 127.0.0.1:1', 'agent-arrete'],
    [504, 'This operation was aborted', 'delai'],
    [400, 'agent injoignable : the operation was aborted', 'delai'],
    [400, 'agent injoignable : délai dépassé', 'delai'],
    [400, 'Agent injoignable', 'agent-arrete'],
    [401, 'authentification Zortak requise', 'session-expiree'],
    [403, 'accès révoqué par le cockpit', 'acces-revoque'],
    [403, 'origine refusée', 'acces-refuse'],
    [400, 'pas un jeton addon', 'acces-refuse'],
    [404, 'route inconnue : GET /api/x', 'version'],
    [400, 'plafond de balayage invalide (0)', 'version'],
    [400, 'compte inconnu : x', 'compte-inconnu'],
    [400, 'dossier hors compte : f', 'introuvable'],
    [400, 'message requis', 'saisie-incomplete'],
    [400, 'corps de requête trop volumineux', 'trop-volumineux'],
    [400, 'Garde-fou PRAVELON : valeur absente', 'garde-fou'],
    [400, 'Hestramo (Hestramo) injoignable', 'assistance-indisponible'],
    [400, 'SQLITE_BUSY: database is locked', 'base-occupee'],
    [400, 'ENOSPC: no space left', 'disque'],
    [400, 'FOREIGN KEY constraint failed', 'reference-manquante'],
    [400, 'scan déjà en cours pour ce compte', 'deja-en-cours'],
    [400, "l'entrée a déjà été confirmée", 'deja-decide'],
    [400, 'Identité non vérifiée', 'identite-non-verifiee'],
    [400, "le pipeline n'a produit aucun document", 'source-modifiee'],
    [400, 'Document Ségur invalide : auteur', 'document-invalide'],
    [400, 'Politique de sortie PRAVELON : refusé', 'politique-sortie'],
    [400, 'chaîne Ségur non configurée : x', 'segur-non-configure'],
    [400, 'Voie B indisponible', 'voie-indisponible'],
    [400, 'adresse illisible : x', 'adresse-illisible'],
    [400, 'jeton Pro Santé Connect obligatoire pour Mailiz', 'mailiz-psc'],
    [400, 'adresse et mot de passe d’application obligatoires', 'mot-de-passe-requis'],
    [400, 'ajout de compte non supporté par cet agent', 'non-supporte'],
    [401, 'autre chose', 'session-expiree'],
    [403, 'autre chose', 'acces-refuse'],
    [404, 'autre chose', 'version'],
    [400, 'compte provisionné incomplet (address/host/user/pass obligatoires)', 'inconnu'],
  ];
  for (const [status, reason, code] of cases) assert.equal(errorCode(status, reason), code, reason);
});
