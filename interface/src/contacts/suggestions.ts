// Address suggestions while a recipient is typed: contacts by name, nickname
// or address, and groups by name (each proposing its members' first address).

import type { Contact, ContactGroup } from './records.ts';

export interface Suggestion {
  contactId: string;
  displayName: string;
  email: string;
  /** A group's member addresses (then `email` is them joined by ", "). */
  members?: string[];
}

export const SUGGESTION_LIMIT = 8;

/** Lower-cased names and addresses of a contact, kept while the contact object lives. */
const lowered = new WeakMap<Contact, { name: string; nickname: string; emails: string[] }>();
function lowerOf(contact: Contact) {
  let entry = lowered.get(contact);
  if (!entry) {
    entry = {
      name: contact.displayName.toLowerCase(),
      nickname: (contact.nickname ?? '').toLowerCase(),
      emails: contact.emails.map((e) => e.address.toLowerCase()),
    };
    lowered.set(contact, entry);
  }
  return entry;
}

const collator = new Intl.Collator(undefined, { sensitivity: 'base' });

export function suggestContacts(
  contacts: readonly Contact[],
  text: string,
  limit = SUGGESTION_LIMIT,
): Suggestion[] {
  const typed = text.trim().toLowerCase();
  if (typed === '' || limit <= 0) return [];
  // The best `limit` so far, in order: a short insertion list instead of sorting every match.
  const best: { rank: number; suggestion: Suggestion }[] = [];
  const before = (a: { rank: number; suggestion: Suggestion }, b: typeof a) =>
    a.rank - b.rank || collator.compare(a.suggestion.displayName, b.suggestion.displayName);
  for (const contact of contacts) {
    if (contact.emails.length === 0) continue;
    const low = lowerOf(contact);
    let rank = low.name.startsWith(typed) ? 0 : low.name.includes(typed) ? 1 : 2;
    if (low.nickname.startsWith(typed)) rank = 0;
    let pick = 0;
    let pickRank = 2;
    low.emails.forEach((address, i) => {
      const r = address.startsWith(typed) ? 0 : address.includes(typed) ? 1 : 2;
      if (r < pickRank) [pick, pickRank] = [i, r];
    });
    rank = Math.min(rank, pickRank);
    if (rank === 2) continue;
    if (best.length === limit) {
      const last = best[limit - 1]!;
      if (rank > last.rank) continue;
      if (
        rank === last.rank &&
        collator.compare(contact.displayName, last.suggestion.displayName) >= 0
      )
        continue;
    }
    const item = {
      rank,
      suggestion: {
        contactId: contact.id,
        displayName: contact.displayName,
        email: contact.emails[pick]!.address,
      },
    };
    let at = best.length;
    while (at > 0 && before(item, best[at - 1]!) < 0) at--;
    best.splice(at, 0, item);
    if (best.length > limit) best.pop();
  }
  return best.map((r) => r.suggestion);
}

export function suggestGroups(
  groups: readonly ContactGroup[],
  contacts: readonly Contact[],
  text: string,
  limit = SUGGESTION_LIMIT,
  chosen: readonly string[] = [],
): Suggestion[] {
  const typed = text.trim().toLowerCase();
  if (typed === '') return [];
  const byId = new Map(contacts.map((c) => [c.id, c]));
  const taken = new Set(chosen.map((a) => a.trim().toLowerCase()));
  return groups
    .filter((g) => g.name.toLowerCase().includes(typed))
    .sort((a, b) => {
      const sa = a.name.toLowerCase().startsWith(typed) ? 0 : 1;
      const sb = b.name.toLowerCase().startsWith(typed) ? 0 : 1;
      return sa - sb || collator.compare(a.name, b.name);
    })
    .flatMap((group): Suggestion[] => {
      const members = [
        ...new Set(
          group.contactIds
            .map((id) => byId.get(id)?.emails[0]?.address)
            .filter((a): a is string => a !== undefined && !taken.has(a.toLowerCase())),
        ),
      ];
      return members.length === 0
        ? []
        : [{ contactId: group.id, displayName: group.name, email: members.join(', '), members }];
    })
    .slice(0, limit);
}
