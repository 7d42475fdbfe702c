// Searching the agenda: every word of the query, accents and case aside, in
// an occurrence's event; at most 200 results, the closest to now kept.
import type { CalendarEvent } from '@voldrane/contract/ical/records';
import { fold } from '../calendar/text-fold.ts';

export const MAX_RESULTS = 200;

export function searchOccurrences<O extends { eventId: string; calendarId: string; start: Date }>(
  occurrences: readonly O[],
  events: readonly CalendarEvent[],
  query: string,
  now: Date,
): { results: O[]; total: number } {
  const words = fold(query)
    .split(/\s+/)
    .filter((w) => w !== '');
  if (words.length === 0) return { results: [], total: 0 };
  const haystacks = new Map<string, string>();
  for (const e of events) {
    haystacks.set(
      `${e.calendarId}\u0000${e.id}`,
      fold([e.summary, e.location ?? '', e.description ?? '', e.categories.join(' ')].join(' ')),
    );
  }
  const matching = occurrences.filter((o) => {
    const text = haystacks.get(`${o.calendarId}\u0000${o.eventId}`) ?? '';
    return words.every((w) => text.includes(w));
  });
  const total = matching.length;
  const kept =
    total <= MAX_RESULTS
      ? matching
      : [...matching]
          .sort(
            (a, b) =>
              Math.abs(a.start.getTime() - now.getTime()) -
              Math.abs(b.start.getTime() - now.getTime()),
          )
          .slice(0, MAX_RESULTS);
  return { results: [...kept].sort((a, b) => a.start.getTime() - b.start.getTime()), total };
}
