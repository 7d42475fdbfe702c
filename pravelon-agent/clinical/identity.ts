// The patient identity the clinical chain relies on. Traits read in a message
// are only claims; a verified identity comes from the INSi teleservice (or
// the qualified INS a received document carries) and nothing INS-tagged is
// produced without one.

import { PravelonError } from '@voldrane/pravelon-core';
import { foldIdentityTrait, INS_NIA_OID, INS_NIR_OID, insKeyValid } from '@voldrane/xdm';

export const OID_INS_NIR = INS_NIR_OID;
export const OID_INS_NIA = INS_NIA_OID;

/** Five digits, two digits or "2A"/"2B" (born in Corsica), eight digits. */
export const INS_MATRICULE_SHAPE = /^\d{5}(?:\d{2}|2A|2B)\d{8}$/;

export type Sex = 'M' | 'F' | 'U';
export type InsKind = 'nir' | 'nia';

/** Traits claimed by a report: never an identity. */
export interface IdentityTraits {
  birthName?: string;
  usedName?: string;
  /** First birth first name. */
  firstName?: string;
  /** ISO year-month-day. */
  birthDate?: string;
  /** The birth date was read as written but is not a calendar date. */
  birthDateImpossible?: boolean;
  sex?: Sex;
  /** INSEE code. */
  birthPlaceCode?: string;
}

/** An identity certified by a teleservice call or its accepted equivalent; only a verifier makes one. */
export interface VerifiedIns {
  matricule: string;
  kind: InsKind;
  /** OID root for the kind, carried as is in documents; empty means the kind's. */
  oid: string;
  birthName: string;
  /** The full civil list of first names. */
  firstNames: string;
  birthDate: string;
  sex: Sex;
  birthPlaceCode?: string;
  /** ISO time of the certifying call. */
  verifiedAt: string;
  /** The teleservice or source that certified it; never patient content. */
  service: string;
}

/** The INS a received document carries. */
export interface ReceivedInsClaim {
  matricule: string;
  oid: string;
  birthName: string;
  firstNames: string;
  birthDate: string;
  sex: Sex;
  birthPlaceCode?: string;
}

export type InsiOutcome =
  | { kind: 'verified'; identity: VerifiedIns }
  | { kind: 'not-found'; reason: string }
  | { kind: 'ambiguous'; reason: string }
  | { kind: 'not-confirmed'; reason: string }
  | { kind: 'unavailable'; reason: string };

export type InsiVerifier = (
  traits: IdentityTraits,
  claim?: ReceivedInsClaim,
) => Promise<InsiOutcome>;

export type TraitField = 'nom' | 'prénom' | 'date de naissance' | 'sexe';

export interface TraitMatch {
  strong: boolean;
  compared: TraitField[];
  mismatches: TraitField[];
  birthDateImpossible?: boolean;
}

export type Clock = () => Date;

export const SERVICE_DOCUMENT_RECU =
  "INS qualifié porté par le document de l'émetteur — INSi NON appelé";

export class UnverifiedIdentityError extends PravelonError {
  constructor(message: string) {
    super('identite-non-verifiee', message);
    this.name = 'UnverifiedIdentityError';
  }
}

/** The compact form of a value shaped like a matricule (its key is not checked), or nothing. */
export function recognizeInsForm(value: string): string | undefined {
  const compact = value.replace(/[\s.-]/g, '').toUpperCase();
  return INS_MATRICULE_SHAPE.test(compact) ? compact : undefined;
}

export function oidOf(kind: InsKind): string {
  return kind === 'nir' ? OID_INS_NIR : OID_INS_NIA;
}

/** The OID an identity is written under: its own, or its kind's when empty. */
export function effectiveOid(ins: VerifiedIns): string {
  return ins.oid.trim() || oidOf(ins.kind);
}

function given(value: string | undefined): string | undefined {
  return value === undefined || value.trim() === '' ? undefined : value;
}

/**
 * Compares claimed traits with an identity, both sides folded. The name is
 * the birth name (else the used name) against the identity's birth name; the
 * first name must be one of the identity's first names; an unknown sex
 * contradicts nothing. Strong means no mismatch with name and birth date both
 * compared.
 */
export function matchTraits(traits: IdentityTraits, identity: VerifiedIns): TraitMatch {
  const compared: TraitField[] = [];
  const mismatches: TraitField[] = [];
  const compare = (field: TraitField, same: boolean): void => {
    compared.push(field);
    if (!same) mismatches.push(field);
  };
  const name = given(traits.birthName) ?? given(traits.usedName);
  if (name !== undefined && given(identity.birthName) !== undefined) {
    compare('nom', foldIdentityTrait(name) === foldIdentityTrait(identity.birthName));
  }
  const firstName = given(traits.firstName);
  if (firstName !== undefined && given(identity.firstNames) !== undefined) {
    const list = identity.firstNames
      .split(/[\s,]+/)
      .filter(Boolean)
      .map(foldIdentityTrait);
    compare('prénom', list.includes(foldIdentityTrait(firstName)));
  }
  const birthDate = given(traits.birthDate);
  if (birthDate !== undefined && given(identity.birthDate) !== undefined) {
    compare('date de naissance', birthDate.trim() === identity.birthDate.trim());
  }
  if (traits.sex !== undefined && traits.sex !== 'U' && identity.sex !== 'U') {
    compare('sexe', traits.sex === identity.sex);
  }
  const match: TraitMatch = {
    strong:
      mismatches.length === 0 && compared.includes('nom') && compared.includes('date de naissance'),
    compared,
    mismatches,
  };
  if (traits.birthDateImpossible) match.birthDateImpossible = true;
  return match;
}

/**
 * Accepts the qualified INS a received document carries (no teleservice
 * call): only an NIR or NIA in compact form whose key checks, and only when
 * the report's traits match it strongly. Every refusal is `unavailable` with
 * its reason, so the report goes to review.
 */
export function insFromReceivedDocument(
  claim: ReceivedInsClaim | undefined,
  traits: IdentityTraits,
  clock: Clock,
): InsiOutcome {
  const refuse = (reason: string): InsiOutcome => ({ kind: 'unavailable', reason });
  if (!claim) return refuse("le document ne porte pas d'INS qualifié par son émetteur");
  if (claim.oid !== OID_INS_NIR && claim.oid !== OID_INS_NIA) {
    return refuse(`OID « ${claim.oid} » : identifiant local (IPP), pas un INS`);
  }
  if (!INS_MATRICULE_SHAPE.test(claim.matricule)) return refuse('matricule de forme invalide');
  // A provisional number's key is not computed here: unknown, never taken as valid.
  const keyValid = claim.oid === OID_INS_NIR ? insKeyValid(claim.matricule) : undefined;
  if (keyValid === false) return refuse('clé de contrôle du matricule fausse');
  if (keyValid === undefined) return refuse('clé de contrôle non calculable ici');
  const identity: VerifiedIns = {
    matricule: claim.matricule,
    kind: claim.oid === OID_INS_NIR ? 'nir' : 'nia',
    oid: claim.oid,
    birthName: claim.birthName,
    firstNames: claim.firstNames,
    birthDate: claim.birthDate,
    sex: claim.sex,
    verifiedAt: clock().toISOString(),
    service: SERVICE_DOCUMENT_RECU,
  };
  if (claim.birthPlaceCode !== undefined) identity.birthPlaceCode = claim.birthPlaceCode;
  const match = matchTraits(traits, identity);
  if (match.strong) return { kind: 'verified', identity };
  const fields = match.compared.length > 0 ? match.compared.join(', ') : 'aucun';
  return refuse(`concordance de traits non forte (comparés : ${fields})`);
}

/** The verifier in force until a teleservice is connected: every report goes to review. */
export const insiNotConnected: InsiVerifier = async () => ({
  kind: 'unavailable',
  reason:
    "téléservice INSi non branché — un matricule reconnu par motif n'est pas une identité vérifiée, aucun classement automatique possible",
});

/** Whether an identity carries a trace of verification. */
export function isVerified(ins: VerifiedIns | null | undefined): boolean {
  return (
    !!ins &&
    INS_MATRICULE_SHAPE.test(ins.matricule) &&
    (ins.verifiedAt ?? '').trim() !== '' &&
    (ins.service ?? '').trim() !== ''
  );
}

/** The barrier before anything INS-tagged is produced. */
export function assertVerified(ins: VerifiedIns | null | undefined): asserts ins is VerifiedIns {
  if (!ins) {
    throw new UnverifiedIdentityError(
      'Identité non vérifiée — émission refusée : aucune identité INS fournie',
    );
  }
  if (!isVerified(ins)) {
    throw new UnverifiedIdentityError(
      `Identité non vérifiée — émission refusée : matricule « ${ins.matricule} » sans trace de vérification INSi`,
    );
  }
}
