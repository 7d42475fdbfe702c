// Duplicate contacts (a shared address or the same name) and their merging
// into the richest of them, with every field whose values differed listed so
// the user sees what the merge left out.

import { isValidEmail, type ContactSource } from '@voldrane/contract/contact-record';
import {
  createContact,
  foldName,
  postalAddressLine,
  type Contact,
  type ContactFields,
} from './records.ts';

export interface DuplicateGroup {
  reason: 'email' | 'name';
  /** The first shared address, or the display name. */
  value: string;
  contacts: Contact[];
}

const lowerAddress = (a: string) => a.trim().toLowerCase();

export function findDuplicates(contacts: readonly Contact[]): DuplicateGroup[] {
  const parent = contacts.map((_, i) => i);
  const root = (i: number): number => (parent[i] === i ? i : (parent[i] = root(parent[i]!)));
  const join = (a: number, b: number) => {
    const [ra, rb] = [root(a), root(b)];
    if (ra !== rb) parent[Math.max(ra, rb)] = Math.min(ra, rb);
  };
  const byAddress = new Map<string, number>();
  const byName = new Map<string, number>();
  contacts.forEach((contact, i) => {
    for (const { address } of contact.emails) {
      const key = lowerAddress(address);
      const first = byAddress.get(key);
      if (first === undefined) byAddress.set(key, i);
      else join(first, i);
    }
    if (isValidEmail(contact.displayName.trim())) return;
    const name = foldName(contact.displayName);
    if (!name) return;
    const first = byName.get(name);
    if (first === undefined) byName.set(name, i);
    else join(first, i);
  });
  const members = new Map<number, number[]>();
  contacts.forEach((_, i) => members.set(root(i), [...(members.get(root(i)) ?? []), i]));
  const groups: DuplicateGroup[] = [];
  for (const indexes of members.values()) {
    if (indexes.length < 2) continue;
    const list = indexes.map((i) => contacts[i]!);
    const seen = new Map<string, number>();
    let shared: string | null = null;
    for (const [n, c] of list.entries()) {
      for (const { address } of c.emails) {
        const key = lowerAddress(address);
        const owner = seen.get(key);
        if (owner !== undefined && owner !== n) {
          shared ??= list[owner]!.emails.find((e) => lowerAddress(e.address) === key)!.address;
        } else seen.set(key, n);
      }
    }
    groups.push(
      shared !== null
        ? { reason: 'email', value: shared!, contacts: list }
        : { reason: 'name', value: list[0]!.displayName, contacts: list },
    );
  }
  const order = (g: DuplicateGroup) => (g.reason === 'email' ? 0 : 1);
  return groups.sort((a, b) => order(a) - order(b) || b.contacts.length - a.contacts.length);
}

export class MergeError extends Error {
  override name = 'MergeError';
}

export interface MergeConflict {
  field: string;
  kept: string;
  dropped: string[];
}

export interface MergeResult {
  primary: Contact;
  merged: Contact;
  removed: Contact[];
  conflicts: MergeConflict[];
}

function score(c: Contact): number {
  return (
    (c.carddavHref ? 100 : 0) +
    (c.source === 'collected' ? 0 : 10) +
    c.emails.length +
    c.phones.length +
    (c.organization ? 1 : 0) +
    (c.notes ? 1 : 0)
  );
}

/** Fields taken from the first contact that has them (primary first). */
const SINGLE_FIELDS = [
  'namePrefix',
  'nameSuffix',
  'nickname',
  'department',
  'jobTitle',
  'website',
  'postalAddress',
  'photo',
  'birthday',
] as const;

function shown(field: string, value: unknown): string {
  if (field === 'postalAddress') return postalAddressLine(value as Contact['postalAddress']);
  if (field === 'photo') return typeof value === 'string' ? `${value.slice(0, 32)}…` : '';
  return String(value);
}

export function mergeContacts(contacts: readonly Contact[]): MergeResult {
  if (contacts.length < 2) throw new MergeError('Une fusion demande au moins deux fiches.');
  let best = 0;
  contacts.forEach((c, i) => {
    if (score(c) > score(contacts[best]!)) best = i;
  });
  const primary = contacts[best]!;
  const ordered = [primary, ...contacts.filter((_, i) => i !== best)];
  const conflicts: MergeConflict[] = [];
  /** The first value kept; the other distinct ones are listed as dropped. */
  const pick = <V>(field: string, values: readonly (V | undefined)[], key: (v: V) => string) => {
    const present = values.filter((v): v is V => v !== undefined && v !== null && key(v) !== '');
    const distinct: V[] = [];
    for (const v of present) if (!distinct.some((d) => key(d) === key(v))) distinct.push(v);
    if (distinct.length > 1)
      conflicts.push({
        field,
        kept: shown(field, distinct[0]),
        dropped: distinct.slice(1).map((v) => shown(field, v)),
      });
    return distinct[0];
  };
  const names = ordered.map((c) => c.displayName).filter((n) => !isValidEmail(n.trim()));
  const displayName = pick('displayName', names, foldName) ?? primary.displayName;
  const organization = pick(
    'organization',
    ordered.map((c) => c.organization),
    foldName,
  );
  const emails: { address: string; label?: string }[] = [];
  for (const e of ordered.flatMap((c) => c.emails)) {
    const same = emails.find((k) => lowerAddress(k.address) === lowerAddress(e.address));
    if (!same) emails.push({ ...e });
    else if (!same.label && e.label) same.label = e.label;
  }
  const digits = (n: string) => n.replace(/[^\d+]/g, '');
  const phones: { number: string; label?: string }[] = [];
  for (const p of ordered.flatMap((c) => c.phones)) {
    const same = phones.find((k) => digits(k.number) === digits(p.number));
    if (!same) phones.push({ ...p });
    else if (!same.label && p.label) same.label = p.label;
  }
  const notes = [...new Set(ordered.map((c) => c.notes?.trim() ?? '').filter(Boolean))];
  const named = ordered.find((c) => c.givenName || c.familyName);
  const nameKey = (c: Contact) => foldName(`${c.givenName ?? ''} ${c.familyName ?? ''}`);
  pick(
    'name',
    ordered.filter((c) => c.givenName || c.familyName),
    nameKey,
  );
  const fields: ContactFields = {
    ...primary,
    displayName,
    emails,
    phones,
    groupIds: [...new Set(ordered.flatMap((c) => c.groupIds))],
    source: (primary.carddavHref
      ? 'carddav'
      : ordered.every((c) => c.source === 'collected')
        ? 'collected'
        : 'local') as ContactSource,
  };
  fields.organization = organization;
  fields.notes = notes.length ? notes.join('\n\n') : undefined;
  fields.givenName = named?.givenName;
  fields.familyName = named?.familyName;
  for (const field of SINGLE_FIELDS) {
    const key = (v: unknown) =>
      field === 'postalAddress'
        ? foldName(postalAddressLine(v as Contact['postalAddress']))
        : String(v);
    const value = pick(
      field,
      ordered.map((c) => c[field]),
      key,
    );
    (fields as Record<string, unknown>)[field] = value;
  }
  return {
    primary,
    merged: createContact(fields),
    removed: ordered.slice(1),
    conflicts,
  };
}
