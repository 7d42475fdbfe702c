// The producer of the documents the user deposits: its coded values, the
// user's practice situations and which mailbox uses which, the identity read
// from the professional health card, the national directory's check and the
// record of the last check. The card's PIN is never kept here.

import {
  CISIS_FACILITY_TYPES,
  CISIS_PRACTICE_SETTINGS,
  CISIS_SPECIALTIES,
  InvalidProducerIdentityError,
  producerProblems,
  type CodedValue,
  type ProducerIdentity,
} from '@voldrane/xdm';

export { producerCdaBlocks, producerProblems } from '@voldrane/xdm';

type Organization = ProducerIdentity['organization'];
type Json = Record<string, unknown>;

/** The coded values of a usable identity; an unusable one raises with its problems. */
export function producerCodes(identity: ProducerIdentity): {
  specialty: CodedValue & { code: string };
  practiceSetting: CodedValue & { code: string };
  facilityType: CodedValue & { code: string };
} {
  const problems = producerProblems(identity);
  if (problems.length) throw new InvalidProducerIdentityError(problems);
  const { specialtyCode } = identity.professional;
  const { practiceSettingCode, healthcareFacilityTypeCode } = identity.organization;
  return {
    specialty: { code: specialtyCode, ...CISIS_SPECIALTIES.get(specialtyCode)! },
    practiceSetting: {
      code: practiceSettingCode,
      ...CISIS_PRACTICE_SETTINGS.get(practiceSettingCode)!,
    },
    facilityType: {
      code: healthcareFacilityTypeCode,
      ...CISIS_FACILITY_TYPES.get(healthcareFacilityTypeCode)!,
    },
  };
}

// ------------------------------------------------------------ situations

/** The `health` settings section as far as the producer goes. */
export interface HealthProducerSettings {
  producer?: ProducerIdentity;
  producerSituations?: Organization[];
  producerSituationByAccount?: Record<string, string>;
  producerVerification?: VerificationRecord;
}

/** The current organization first, then the others. */
export function producerSituations(health: HealthProducerSettings): Organization[] {
  const current = health.producer?.organization;
  const others = (health.producerSituations ?? []).filter((o) => o.idNatSt !== current?.idNatSt);
  return current ? [current, ...others] : others;
}

/** Adds a situation when the professional is valid with it; an already known one changes nothing. */
export function addSituation(
  health: HealthProducerSettings,
  organization: Organization,
): { patch: HealthProducerSettings } | { problems: string[] } {
  const professional = health.producer?.professional ?? ({} as ProducerIdentity['professional']);
  const problems = producerProblems({ professional, organization });
  if (problems.length) return { problems };
  if (producerSituations(health).some((o) => o.idNatSt === organization.idNatSt))
    return { patch: {} };
  return { patch: { producerSituations: [...(health.producerSituations ?? []), organization] } };
}

/** Makes a listed situation current; the previous current one joins the list. */
export function useSituation(
  health: HealthProducerSettings,
  idNatSt: string,
): HealthProducerSettings {
  const current = health.producer;
  const chosen = (health.producerSituations ?? []).find((o) => o.idNatSt === idNatSt);
  if (!current || !chosen || current.organization.idNatSt === idNatSt) return {};
  return {
    producer: { ...current, organization: chosen },
    producerSituations: [
      ...(health.producerSituations ?? []).filter((o) => o.idNatSt !== idNatSt),
      current.organization,
    ],
  };
}

/** Removes a listed situation (never the current one) and the mailboxes assigned to it. */
export function removeSituation(
  health: HealthProducerSettings,
  idNatSt: string,
): HealthProducerSettings {
  if (health.producer?.organization.idNatSt === idNatSt) return {};
  const byAccount = Object.fromEntries(
    Object.entries(health.producerSituationByAccount ?? {}).filter(([, id]) => id !== idNatSt),
  );
  return {
    producerSituations: (health.producerSituations ?? []).filter((o) => o.idNatSt !== idNatSt),
    producerSituationByAccount: byAccount,
  };
}

// ------------------------------------------------------------- the card

export class CpsDataError extends Error {
  override name = 'CpsDataError';
}

/** The shell's card-reading failures the page names; anything else reads as "lecture-impossible". */
export const CPS_ERROR_CODES = [
  'cryptolib-absente',
  'carte-absente',
  'code-faux',
  'carte-bloquee',
  'lecture-impossible',
] as const;
export type CpsErrorCode = (typeof CPS_ERROR_CODES)[number];

export const cpsErrorCode = (value: unknown): CpsErrorCode =>
  (CPS_ERROR_CODES as readonly unknown[]).includes(value)
    ? (value as CpsErrorCode)
    : 'lecture-impossible';

/** One TLV's value and where the next starts. */
function readTlv(bytes: Uint8Array, at: number): { tag: number; value: Uint8Array; next: number } {
  if (at + 2 > bytes.length) throw new CpsDataError('TLV tronqué');
  const tag = bytes[at]!;
  let length = bytes[at + 1]!;
  let start = at + 2;
  if (length === 0x81) {
    if (start + 1 > bytes.length) throw new CpsDataError('TLV tronqué');
    length = bytes[start]!;
    start += 1;
  } else if (length === 0x82) {
    if (start + 2 > bytes.length) throw new CpsDataError('TLV tronqué');
    length = (bytes[start]! << 8) | bytes[start + 1]!;
    start += 2;
  } else if (length >= 0x80) throw new CpsDataError('longueur TLV non prise en charge');
  if (start + length > bytes.length) throw new CpsDataError('TLV tronqué');
  return { tag, value: bytes.subarray(start, start + length), next: start + length };
}

const hex = (tag: number) => tag.toString(16).padStart(2, '0');

/** The fields of a template, by tag; the template's own tag is checked. */
function template(bytes: Uint8Array, expected: number): Map<number, Uint8Array> {
  const outer = readTlv(bytes, 0);
  if (outer.tag !== expected)
    throw new CpsDataError(`gabarit ${hex(outer.tag)} au lieu de ${hex(expected)}`);
  const fields = new Map<number, Uint8Array>();
  for (let at = 0; at < outer.value.length;) {
    const field = readTlv(outer.value, at);
    if (!fields.has(field.tag)) fields.set(field.tag, field.value);
    at = field.next;
  }
  return fields;
}

/** ISO-8859-1 text, trailing NULs and blanks removed; empty counts as absent. */
function latin1(value: Uint8Array | undefined): string | undefined {
  if (!value) return undefined;
  let text = '';
  for (const byte of value) text += String.fromCharCode(byte);
  text = text.replace(/[\0\s]+$/, '');
  return text || undefined;
}

const byte = (value: Uint8Array | undefined): number | undefined =>
  value && value.length ? value[0] : undefined;

function required(fields: Map<number, Uint8Array>, tag: number, name: string): string {
  const text = latin1(fields.get(tag));
  if (text === undefined) throw new CpsDataError(`champ obligatoire absent : ${name}`);
  return text;
}

export interface CardHolder {
  civility?: number;
  birthName: string;
  marriedName?: string;
  givenNames: string[];
  usualGivenName: string;
}

export function readHolder(bytes: Uint8Array): CardHolder {
  const fields = template(bytes, 0xe4);
  const given = fields.get(0x83);
  const givenNames: string[] = [];
  if (given) {
    let start = 0;
    for (let i = 0; i <= given.length; i++)
      if (i === given.length || given[i] === 0xff) {
        const name = latin1(given.subarray(start, i));
        if (name) givenNames.push(name);
        start = i + 1;
      }
  }
  const civility = byte(fields.get(0x80));
  const marriedName = latin1(fields.get(0x82));
  return {
    ...(civility !== undefined ? { civility } : {}),
    birthName: required(fields, 0x81, 'Nom_patronym'),
    ...(marriedName ? { marriedName } : {}),
    givenNames,
    usualGivenName: required(fields, 0x84, 'Prénom_Usuel'),
  };
}

export interface CardProfessional {
  cardType: string;
  idNatPs: string;
  professionCode?: number;
  traineeProfessionCode?: number;
  practiceName: string;
  ordinalSpecialty?: string;
}

export function readProfessional(bytes: Uint8Array): CardProfessional {
  const fields = template(bytes, 0xed);
  const profession = byte(fields.get(0x82));
  const trainee = byte(fields.get(0x83));
  const specialty = latin1(fields.get(0x85));
  return {
    cardType: required(fields, 0x80, 'Type_Carte_PS'),
    idNatPs: required(fields, 0x81, 'Id_Nat_PS'),
    ...(profession !== undefined ? { professionCode: profession } : {}),
    ...(trainee !== undefined ? { traineeProfessionCode: trainee } : {}),
    practiceName: required(fields, 0x84, 'Nom_Exerc'),
    ...(specialty ? { ordinalSpecialty: specialty } : {}),
  };
}

export interface CardActivity {
  practiceMode: string;
  status: string;
  situationNumber: string;
  structureName?: string;
  structureId?: string;
  sectorCode?: string;
}

export function readActivity(bytes: Uint8Array): CardActivity {
  const fields = template(bytes, 0xee);
  const name = latin1(fields.get(0x84));
  const id = latin1(fields.get(0x85));
  const sector = latin1(fields.get(0x86));
  return {
    practiceMode: required(fields, 0x80, 'Mode_Exerc'),
    status: required(fields, 0x81, 'Statut_Exerc'),
    situationNumber: required(fields, 0x83, 'No_Log_Sit'),
    ...(name ? { structureName: name } : {}),
    ...(id ? { structureId: id } : {}),
    ...(sector ? { sectorCode: sector } : {}),
  };
}

/** The situations a card offers, by structure name or else number. */
export const cardSituations = (activities: readonly CardActivity[]): string[] =>
  activities.map((a) => a.structureName ?? a.situationNumber);

/** The draft identity with what the card says; only non-empty values replace, each named in `filled`. */
export function identityFromCard(
  card: { holder: CardHolder; professional: CardProfessional; activity?: CardActivity },
  current: Partial<{
    professional: Partial<ProducerIdentity['professional']>;
    organization: Partial<Organization>;
  }>,
): {
  identity: {
    professional: Partial<ProducerIdentity['professional']>;
    organization: Partial<Organization>;
  };
  filled: string[];
} {
  const professional = { ...(current.professional ?? {}) };
  const organization = { ...(current.organization ?? {}) };
  const filled: string[] = [];
  const set = <T extends object>(target: T, key: keyof T & string, value: string | undefined) => {
    if (!value) return;
    (target as Json)[key] = value;
    filled.push(key);
  };
  set(professional, 'idNatPs', card.professional.idNatPs);
  set(professional, 'family', card.professional.practiceName || card.holder.birthName);
  set(professional, 'given', card.holder.usualGivenName);
  const profession = card.professional.professionCode;
  if (profession !== undefined) {
    const withSpecialty = `G15_${profession}/${card.professional.ordinalSpecialty ?? ''}`;
    const code =
      card.professional.ordinalSpecialty && CISIS_SPECIALTIES.has(withSpecialty)
        ? withSpecialty
        : CISIS_SPECIALTIES.has(`G15_${profession}`)
          ? `G15_${profession}`
          : undefined;
    set(professional, 'specialtyCode', code);
  }
  const activity = card.activity;
  if (activity) {
    set(organization, 'idNatSt', activity.structureId);
    set(organization, 'name', activity.structureName);
    if (activity.sectorCode && CISIS_FACILITY_TYPES.has(activity.sectorCode))
      set(organization, 'healthcareFacilityTypeCode', activity.sectorCode);
  }
  return { identity: { professional, organization }, filled };
}

// ------------------------------------------------------ directory check

type FieldState = 'conforme' | 'divergent' | 'non-verifie' | 'non-verifiable';
const CHECKED_FIELDS = [
  'idNatPs',
  'family',
  'given',
  'specialtyCode',
  'idNatSt',
  'organizationName',
  'practiceSettingCode',
  'healthcareFacilityTypeCode',
] as const;
type CheckedField = (typeof CHECKED_FIELDS)[number];

export interface DirectoryCheck {
  outcome: 'verifiee' | 'divergente' | 'non-verifiee';
  fields: Record<CheckedField, FieldState>;
  divergences: string[];
  unavailable?: string;
}

export type DirectoryAnswer =
  | { status: 'indisponible'; reason?: string }
  | {
      practitioner: {
        idNatPs: string;
        active: boolean;
        family: string;
        given?: string;
        specialtyCodes: string[];
      };
      organization: { idNatSt: string; active: boolean; name: string; activitySectors?: string[] };
    };

export interface DirectoryPort {
  lookup(idNatPs: string, idNatSt: string): Promise<DirectoryAnswer>;
}

/** Accents removed, upper case, every run of other characters one blank. */
const foldName = (text: string): string =>
  text
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toUpperCase()
    .replace(/[^A-Z0-9]+/g, ' ')
    .trim();

/** The national directory's word on an identity, field by field. */
export async function checkProducer(
  identity: ProducerIdentity,
  directory: DirectoryPort,
): Promise<DirectoryCheck> {
  const p = identity.professional;
  const o = identity.organization;
  const fields = Object.fromEntries(CHECKED_FIELDS.map((f) => [f, 'non-verifie'])) as Record<
    CheckedField,
    FieldState
  >;
  fields.practiceSettingCode = 'non-verifiable';
  let answer: DirectoryAnswer;
  try {
    answer = await directory.lookup(p.idNatPs, o.idNatSt);
  } catch (error) {
    answer = {
      status: 'indisponible',
      reason: error instanceof Error ? error.message : String(error),
    };
  }
  if ('status' in answer)
    return {
      outcome: 'non-verifiee',
      fields,
      divergences: [],
      unavailable: answer.reason ?? 'annuaire indisponible',
    };
  const divergences: string[] = [];
  const judge = (field: CheckedField, ok: boolean, code: string) => {
    fields[field] = ok ? 'conforme' : 'divergent';
    if (!ok) divergences.push(code);
  };
  const practitioner = answer.practitioner;
  if (practitioner.idNatPs !== p.idNatPs) judge('idNatPs', false, 'ps-inconnu');
  else {
    judge('idNatPs', practitioner.active, 'ps-inactif');
    judge('family', foldName(practitioner.family) === foldName(p.family), 'nom-different');
    if (p.given && practitioner.given)
      judge('given', foldName(practitioner.given) === foldName(p.given), 'prenom-different');
    judge(
      'specialtyCode',
      practitioner.specialtyCodes.includes(p.specialtyCode),
      'specialite-absente',
    );
  }
  const organization = answer.organization;
  if (organization.idNatSt !== o.idNatSt) judge('idNatSt', false, 'structure-inconnue');
  else {
    judge('idNatSt', organization.active, 'structure-fermee');
    judge(
      'organizationName',
      foldName(organization.name) === foldName(o.name),
      'nom-structure-different',
    );
    if (organization.activitySectors?.length && /^SA\d{2}$/.test(o.healthcareFacilityTypeCode))
      judge(
        'healthcareFacilityTypeCode',
        organization.activitySectors.includes(o.healthcareFacilityTypeCode),
        'secteur-different',
      );
  }
  return { outcome: divergences.length ? 'divergente' : 'verifiee', fields, divergences };
}

// -------------------------------------------------- verification record

export interface VerificationRecord {
  identityKey: string;
  attemptedAt: string;
  result?: { checkedAt: string; check: DirectoryCheck };
}

export const identityKey = (identity: ProducerIdentity): string =>
  JSON.stringify([
    identity.professional.idNatPs,
    identity.professional.family,
    identity.professional.given ?? null,
    identity.professional.specialtyCode,
    identity.organization.idNatSt,
    identity.organization.name,
    identity.organization.healthcareFacilityTypeCode,
  ]);

/** The check that counts for this identity: only one made for the same values. */
export function verificationState(
  identity: ProducerIdentity,
  stored: VerificationRecord | undefined,
): DirectoryCheck['outcome'] {
  if (!stored?.result || stored.identityKey !== identityKey(identity)) return 'non-verifiee';
  return stored.result.check.outcome;
}

/** The record after a check; an attempt the directory did not answer keeps the earlier result. */
export function recordVerification(
  identity: ProducerIdentity,
  stored: VerificationRecord | undefined,
  check: DirectoryCheck,
  now: Date,
): VerificationRecord {
  const key = identityKey(identity);
  const at = now.toISOString();
  if (check.outcome === 'non-verifiee')
    return {
      identityKey: key,
      attemptedAt: at,
      ...(stored?.result && stored.identityKey === key ? { result: stored.result } : {}),
    };
  return { identityKey: key, attemptedAt: at, result: { checkedAt: at, check } };
}
