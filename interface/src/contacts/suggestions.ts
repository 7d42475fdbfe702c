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

export function suggestContacts(
  contacts: readonly Contact[],
  text: string,
  limit = SUGGESTION_LIMIT,
): Suggestion[] {
  const typed = text.trim().toLowerCase();
  if (typed === '') return [];
  const ranked: { rank: number; suggestion: Suggestion }[] = [];
  for (const contact of contacts) {
    if (contact.emails.length === 0) continue;
    const name = contact.displayName.toLowerCase();
    let rank = name.startsWith(typed) ? 0 : name.includes(typed) ? 1 : 2;
    if (contact.nickname?.toLowerCase().startsWith(typed)) rank = 0;
    let best = contact.emails[0]!.address;
    let bestRank = 2;
    for (const { address } of contact.emails) {
      const lower = address.toLowerCase();
      const r = lower.startsWith(typed) ? 0 : lower.includes(typed) ? 1 : 2;
      if (r < bestRank) [best, bestRank] = [address, r];
    }
    rank = Math.min(rank, bestRank);
    if (rank < 2)
      ranked.push({
        rank,
        suggestion: { contactId: contact.id, displayName: contact.displayName, email: best },
      });
  }
  return ranked
    .sort(
      (a, b) => a.rank - b.rank || a.suggestion.displayName.localeCompare(b.suggestion.displayName),
    )
    .slice(0, limit)
    .map((r) => r.suggestion);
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
      return sa - sb || a.name.localeCompare(b.name);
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
