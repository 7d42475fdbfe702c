/**
 * The entity a message is about (for a physician, the patient). A wrong link
 * between two patients is the worst failure of the product: every rule here
 * refuses in doubt.
 */

import { collectGroups, groupBySender, groupByThread } from './grouping.ts';
import { pattern } from './regex.ts';
import type { Group, GroupKind, NormalizedMessage, Span } from './types.ts';

export type EntityIdKind = 'ins' | 'dossier' | 'name-dob' | 'name';

export const ENTITY_STRENGTH: Readonly<Record<EntityIdKind, number>> = {
  ins: 3,
  dossier: 2,
  'name-dob': 1,
  name: 0,
};

export interface EntityEvidence {
  readonly messageId: string;
  readonly field: 'subject' | 'text';
  readonly quote: string;
  readonly span: Span;
}

export interface EntityCandidate {
  readonly key: string;
  readonly label: string;
  readonly idKind: EntityIdKind;
  readonly evidence: EntityEvidence;
}

export type EntityResolution =
  | { readonly status: 'resolved'; readonly entity: EntityCandidate; readonly linkedBy?: 'name' }
  | {
      readonly status: 'ambiguous';
      readonly candidates: readonly EntityCandidate[];
      readonly reason: string;
    }
  | { readonly status: 'none' };

export interface ResolvedMessage {
  readonly message: NormalizedMessage;
  readonly resolution: EntityResolution;
}

export interface Entity {
  readonly key: string;
  readonly label: string;
}

export interface UnresolvedMessage {
  readonly message: NormalizedMessage;
  readonly reason: string;
  readonly resolution: EntityResolution;
}

export interface EntityGrouping {
  readonly groups: readonly Group[];
  readonly unresolved: readonly UnresolvedMessage[];
}

const INS = pattern('\\b(\\d[\\dABab \\t.-]{13,20}\\d)\\b', 'g');
const INS_FORM = /^\d{5}(?:\d{2}|2A|2B)\d{8}$/;
const FILE_REF = pattern('\\b([A-Z]{1,4}-\\d{2,8})\\b', 'g');
const STREET = pattern(
  '(?<![\\p{L}\\p{N}])(?:(?:rue|avenue|boulevard|bd|chemin|allée|impasse|route|quai|cours|street|road|strasse|straße|via|calle|rua|rond-point)(?![\\p{L}\\p{N}])|(?:av|st|rd)\\.)',
  'i',
);
const BIRTH = pattern(
  '(?<![\\p{L}\\p{N}])(?:né[e]?[ \\t]+le|born[ \\t]+on|date[ \\t]+de[ \\t]+naissance(?:[ \\t]*:)?)[ \\t]*(\\d{1,2}[/.-]\\d{1,2}[/.-]\\d{4})',
  'gi',
);
const NOT_SURNAMES = new Set([
  'BILAN',
  'CONTROLE',
  'CONTRÔLE',
  'RESULTAT',
  'RÉSULTAT',
  'IRM',
  'TDM',
  'ECBU',
  'NFS',
  'CRP',
  'TSH',
  'URGENT',
  'RAPPEL',
  'LABORATOIRE',
  'CENTRE',
  'CABINET',
  'DOCTEUR',
  'PATIENT',
  'DOSSIER',
  'EXAMEN',
  'COMPTE',
  'RENDU',
  'EUR',
  'USD',
  'GBP',
  'CHF',
  'HT',
  'TTC',
  'TVA',
  'SIRET',
  'SIREN',
  'IBAN',
  'BIC',
  'REF',
  'FACTURE',
  'DEVIS',
  'CONTRAT',
  'OBJET',
  'TOTAL',
  'NOTE',
]);
const ROMAN = /^[IVXLC]+$/;

// The classes of the name pattern: capitals include À-Ÿ (U+00C0-U+0178).
const isCap = (c: string | undefined) =>
  c !== undefined && ((c >= 'A' && c <= 'Z') || (c >= '\u00c0' && c <= '\u0178'));
const isLow = (c: string | undefined) =>
  c !== undefined && ((c >= 'a' && c <= 'z') || (c >= '\u00e0' && c <= '\u00ff'));
const WORD_CHAR = /[\p{L}\p{N}_]/u;
const isWordChar = (c: string | undefined) => c !== undefined && WORD_CHAR.test(c);

interface NameMatch {
  readonly start: number;
  readonly end: number;
  readonly surname: string;
  readonly firstName: string;
}

/**
 * A surname in capitals (words joined by a blank or hyphen) and a capitalised
 * first name, never across a line end. Scanned by hand so that a long line of
 * capitals costs linear time: when the name cannot end after any word of a
 * chain, no later word of that chain can start one either.
 */
export function findNames(line: string): NameMatch[] {
  const out: NameMatch[] = [];
  const n = line.length;
  let i = 0;
  while (i < n) {
    if (!isCap(line[i]) || isWordChar(line[i - 1])) {
      i++;
      continue;
    }
    const words: { start: number; end: number }[] = [];
    let j = i;
    for (;;) {
      let k = j;
      while (k < n && isCap(line[k])) k++;
      if (k - j < 2) {
        if (words.length === 0) j = k;
        break;
      }
      words.push({ start: j, end: k });
      const sep = line[k];
      if ((sep === ' ' || sep === '-') && isCap(line[k + 1]) && isCap(line[k + 2])) {
        j = k + 1;
        continue;
      }
      break;
    }
    if (words.length === 0) {
      i = Math.max(j, i + 1);
      continue;
    }
    let found: NameMatch | undefined;
    for (let w = words.length - 1; w >= 0 && !found; w--) {
      const p = words[w]!.end;
      let q = p;
      while (line[q] === ' ' || line[q] === '\t') q++;
      if (q === p || !isCap(line[q])) continue;
      let r = q + 1;
      while (isLow(line[r])) r++;
      if (r > q + 1 && !isWordChar(line[r])) {
        found = { start: i, end: r, surname: line.slice(i, p), firstName: line.slice(q, r) };
      }
    }
    if (found) {
      if (!NOT_SURNAMES.has(found.surname) && !ROMAN.test(found.surname)) out.push(found);
      i = found.end;
    } else {
      i = words[words.length - 1]!.end;
    }
  }
  return out;
}

interface Finding {
  readonly candidate: EntityCandidate;
  readonly line: number;
}

function overlapsOcr(message: NormalizedMessage, start: number, end: number): boolean {
  return message.segments.some(
    (s) => s.provenance === 'attachment-ocr' && s.start < end && start < s.end,
  );
}

function findingsOf(message: NormalizedMessage, field: 'subject' | 'text'): Finding[] {
  const text = field === 'subject' ? (message.subject ?? '') : message.text;
  const found: (Finding & { at: number })[] = [];
  const evidence = (quote: string, start: number): EntityEvidence => ({
    messageId: message.id,
    field,
    quote,
    span: { start, end: start + quote.length },
  });
  let offset = 0;
  text.split('\n').forEach((line, lineIndex) => {
    const add = (candidate: EntityCandidate) => {
      const { start, end } = candidate.evidence.span;
      if (field === 'text' && overlapsOcr(message, start, end)) return;
      found.push({ candidate, line: lineIndex, at: start });
    };
    for (const m of line.matchAll(INS)) {
      const compact = m[1]!.replace(/[ \t.-]/g, '').toUpperCase();
      if (!INS_FORM.test(compact)) continue;
      add({
        key: `ins:${compact}`,
        label: `INS ${compact}`,
        idKind: 'ins',
        evidence: evidence(m[1]!, offset + m.index),
      });
    }
    // On a line with a street word the same shape is a postcode.
    if (!STREET.test(line)) {
      for (const m of line.matchAll(FILE_REF)) {
        add({
          key: `dossier:${m[1]}`,
          label: m[1]!,
          idKind: 'dossier',
          evidence: evidence(m[1]!, offset + m.index),
        });
      }
    }
    const births = [...line.matchAll(BIRTH)].map((m) => m[1]!);
    for (const name of findNames(line)) {
      const plain = `${name.surname} ${name.firstName}`;
      const lower = plain.toLowerCase();
      const quote = line.slice(name.start, name.end);
      if (births.length === 1) {
        add({
          key: `name-dob:${lower}|${births[0]}`,
          label: `${plain} (né(e) le ${births[0]})`,
          idKind: 'name-dob',
          evidence: evidence(quote, offset + name.start),
        });
      } else {
        add({
          key: `name:${lower}`,
          label: plain,
          idKind: 'name',
          evidence: evidence(quote, offset + name.start),
        });
      }
    }
    offset += line.length + 1;
  });
  return found.sort((a, b) => a.at - b.at).map(({ candidate, line }) => ({ candidate, line }));
}

interface Analysis {
  readonly resolution: EntityResolution;
  readonly findings: readonly Finding[];
}

function analyse(message: NormalizedMessage): Analysis {
  const findings: Finding[] = [];
  const seen = new Set<string>();
  for (const f of [...findingsOf(message, 'subject'), ...findingsOf(message, 'text')]) {
    if (seen.has(f.candidate.key)) continue;
    seen.add(f.candidate.key);
    findings.push(f);
  }
  if (findings.length === 0) return { resolution: { status: 'none' }, findings };
  const top = Math.max(...findings.map((f) => ENTITY_STRENGTH[f.candidate.idKind]));
  const best = findings.filter((f) => ENTITY_STRENGTH[f.candidate.idKind] === top);
  if (best.length > 1) {
    const labels = best.map((f) => f.candidate.label).join(', ');
    return {
      resolution: {
        status: 'ambiguous',
        candidates: best.map((f) => f.candidate),
        reason: `plusieurs identités de même niveau citées (${labels})`,
      },
      findings,
    };
  }
  const chosen = best[0]!;
  let entity = chosen.candidate;
  if (entity.idKind === 'ins' || entity.idKind === 'dossier') {
    // Only a name on the identifier's own line belongs to it; a signing
    // physician elsewhere in the message is never attached.
    const names = findings.filter(
      (f) =>
        (f.candidate.idKind === 'name' || f.candidate.idKind === 'name-dob') &&
        f.candidate.evidence.field === entity.evidence.field &&
        f.line === chosen.line,
    );
    if (names.length === 1) {
      entity = { ...entity, label: `${names[0]!.candidate.label} (${entity.label})` };
    }
  }
  return { resolution: { status: 'resolved', entity }, findings };
}

export function resolveEntity(message: NormalizedMessage): ResolvedMessage {
  return { message, resolution: analyse(message).resolution };
}

function plainName(label: string): string {
  const cut = label.indexOf(' (');
  return (cut >= 0 ? label.slice(0, cut) : label).toLowerCase();
}

export function resolveEntities(messages: readonly NormalizedMessage[]): ResolvedMessage[] {
  const analyses = messages.map((m) => analyse(m));
  const byName = new Map<string, Map<string, string>>();
  analyses.forEach((a) => {
    const r = a.resolution;
    if (r.status !== 'resolved' || (r.entity.idKind !== 'ins' && r.entity.idKind !== 'dossier'))
      return;
    const names = new Set(
      a.findings
        .filter((f) => f.candidate.idKind === 'name' || f.candidate.idKind === 'name-dob')
        .map((f) => plainName(f.candidate.label)),
    );
    if (names.size !== 1) return;
    const [name] = names;
    const keys = byName.get(name!) ?? new Map<string, string>();
    if (!keys.has(r.entity.key)) keys.set(r.entity.key, r.entity.label);
    byName.set(name!, keys);
  });
  return messages.map((message, i) => {
    const resolution = analyses[i]!.resolution;
    if (resolution.status !== 'resolved' || resolution.entity.idKind !== 'name') {
      return { message, resolution };
    }
    const own = resolution.entity;
    const keys = byName.get(plainName(own.label));
    if (!keys || keys.size === 0) return { message, resolution: { status: 'none' } };
    if (keys.size > 1) {
      return {
        message,
        resolution: {
          status: 'ambiguous',
          candidates: [...keys].map(([key, label]) => ({
            key,
            label,
            idKind: key.startsWith('ins:') ? 'ins' : 'dossier',
            evidence: own.evidence,
          })),
          reason: `« ${own.label} » correspond à ${keys.size} dossiers distincts — rattachement refusé`,
        },
      };
    }
    const [key] = [...keys.keys()];
    return {
      message,
      resolution: {
        status: 'resolved',
        entity: {
          key: key!,
          label: own.label,
          idKind: key!.startsWith('ins:') ? 'ins' : 'dossier',
          evidence: own.evidence,
        },
        linkedBy: 'name',
      },
    };
  });
}

export function verifyEntityEvidence(
  evidence: EntityEvidence,
  message: NormalizedMessage,
): boolean {
  if (evidence.messageId !== message.id) return false;
  const text = evidence.field === 'subject' ? message.subject : message.text;
  if (text === undefined) return false;
  const { start, end } = evidence.span;
  return start >= 0 && end <= text.length && text.slice(start, end) === evidence.quote;
}

export type EntityOverrides = ReadonlyMap<string, Entity> | Readonly<Record<string, Entity>>;

function overrideOf(overrides: EntityOverrides | undefined, id: string): Entity | undefined {
  if (!overrides) return undefined;
  if (overrides instanceof Map) return overrides.get(id);
  return Object.hasOwn(overrides, id) ? (overrides as Record<string, Entity>)[id] : undefined;
}

export function groupEntities(
  messages: readonly NormalizedMessage[],
  overrides?: EntityOverrides,
): EntityGrouping {
  const resolved = resolveEntities(messages);
  const entityOf = new Map<string, Entity>();
  const labels = new Map<string, string>();
  const unresolved: UnresolvedMessage[] = [];
  for (const { message, resolution } of resolved) {
    let entity: Entity | undefined;
    if (resolution.status === 'resolved') entity = resolution.entity;
    else entity = overrideOf(overrides, message.id);
    if (!entity) {
      const reason =
        resolution.status === 'ambiguous' ? resolution.reason : 'aucune identité repérable';
      unresolved.push({ message, reason, resolution });
      continue;
    }
    entityOf.set(message.id, entity);
    const label = labels.get(entity.key);
    if (label === undefined || entity.label.length > label.length)
      labels.set(entity.key, entity.label);
  }
  const groups = collectGroups('entity', messages, (m) => {
    const e = entityOf.get(m.id);
    return e ? { key: e.key, label: e.label } : undefined;
  }).map((g) => ({ ...g, label: labels.get(g.key) ?? g.label }));
  return { groups, unresolved };
}

export function groupByEntity(messages: readonly NormalizedMessage[]): Group[] {
  return [...groupEntities(messages).groups];
}

export function groupMessages(messages: readonly NormalizedMessage[], kind: GroupKind): Group[] {
  if (kind === 'sender') return groupBySender(messages);
  if (kind === 'thread') return groupByThread(messages);
  return groupByEntity(messages);
}
