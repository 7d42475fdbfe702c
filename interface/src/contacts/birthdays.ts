// The birthdays that fall inside a window of days (for the agenda).

import { checkBirthday, daysIn } from '@voldrane/contract/contact-record';

const pad = (n: number) => String(n).padStart(2, '0');

export interface BirthdayOccurrence {
  contactId: string;
  displayName: string;
  /** "YYYY-MM-DD". */
  day: string;
}

/**
 * The birthdays between two days ("YYYY-MM-DD", both included), sorted by day
 * then name. A 29 February falls on 28 February in other years; no birthday
 * before the year of birth.
 */
export function birthdaysBetween(
  contacts: readonly { id: string; displayName: string; birthday?: string | null }[],
  from: string,
  to: string,
): BirthdayOccurrence[] {
  const first = Number(from.slice(0, 4));
  const last = Number(to.slice(0, 4));
  const found: BirthdayOccurrence[] = [];
  for (const contact of contacts) {
    const birthday = contact.birthday ? checkBirthday(contact.birthday) : null;
    if (!birthday) continue;
    const born = birthday.startsWith('--') ? null : Number(birthday.slice(0, 4));
    const month = Number(birthday.slice(-5, -3));
    const day = Number(birthday.slice(-2));
    for (let year = Math.max(first, born ?? first); year <= last; year++) {
      const shown = Math.min(day, daysIn(month, year));
      const date = `${String(year).padStart(4, '0')}-${pad(month)}-${pad(shown)}`;
      if (date >= from && date <= to)
        found.push({ contactId: contact.id, displayName: contact.displayName, day: date });
    }
  }
  return found.sort((a, b) =>
    a.day !== b.day ? (a.day < b.day ? -1 : 1) : a.displayName.localeCompare(b.displayName),
  );
}
