// Demonstration only: a local identity file stands for the INSi teleservice.
// Never among the default exports, and every identity it certifies names the
// sandbox as its source.

import { foldIdentityTrait } from '@voldrane/xdm';
import {
  INS_MATRICULE_SHAPE,
  OID_INS_NIR,
  type Clock,
  type InsiVerifier,
  type Sex,
  type VerifiedIns,
} from './identity.ts';

export const SANDBOX_INSI_LABEL = 'BAC À SABLE (fichier local) — PAS le téléservice INSi';

interface SandboxIdentity {
  matricule: string;
  birthName: string;
  firstNames: string;
  birthDate: string;
  sex: Sex;
}

function describe(value: unknown): string {
  if (value === null) return 'null';
  return Array.isArray(value) ? 'array' : typeof value;
}

function readIdentities(decoded: unknown): SandboxIdentity[] {
  if (!Array.isArray(decoded)) {
    throw new Error(
      `bac à sable INSi invalide : un tableau d'identités est attendu, reçu ${describe(decoded)}`,
    );
  }
  return decoded.map((item: unknown) => {
    const record = (typeof item === 'object' && item !== null ? item : {}) as Record<
      string,
      unknown
    >;
    const text = (key: string): string =>
      typeof record[key] === 'string' ? (record[key] as string) : '';
    const matricule = text('matricule');
    if (!INS_MATRICULE_SHAPE.test(matricule)) {
      throw new Error(`matricule d'essai invalide (15 chiffres attendus) : ${matricule}`);
    }
    const sex = text('sex');
    return {
      matricule,
      birthName: text('birthName'),
      firstNames: text('firstNames'),
      birthDate: text('birthDate'),
      sex: sex === 'M' || sex === 'F' ? sex : 'U',
    };
  });
}

/**
 * A verifier answering from a decoded identity file (an array of
 * {matricule, birthName, firstNames, birthDate, sex}); an identity matches on
 * folded birth name and exact birth date.
 */
export function sandboxInsiVerifier(
  decoded: unknown,
  label: string = SANDBOX_INSI_LABEL,
  now: Clock = () => new Date(),
): InsiVerifier {
  const identities = readIdentities(decoded);
  return async (traits) => {
    const name = traits.birthName?.trim() || traits.usedName?.trim();
    const birthDate = traits.birthDate?.trim();
    if (!name || !birthDate) {
      return { kind: 'unavailable', reason: 'traits insuffisants pour interroger le téléservice' };
    }
    const folded = foldIdentityTrait(name);
    const found = identities.filter(
      (i) => foldIdentityTrait(i.birthName) === folded && i.birthDate === birthDate,
    );
    if (found.length === 0) return { kind: 'not-found', reason: 'aucune identité correspondante' };
    if (found.length > 1)
      return { kind: 'ambiguous', reason: `${found.length} identités correspondantes` };
    const one = found[0] as SandboxIdentity;
    const identity: VerifiedIns = {
      ...one,
      kind: 'nir',
      oid: OID_INS_NIR,
      verifiedAt: now().toISOString(),
      service: label,
    };
    return { kind: 'verified', identity };
  };
}
