// Birthdays: full dates or days without a year, their vCard forms, and the
// birthdays that fall inside a window of days (for the agenda).

import { checkBirthday, daysIn } from '@voldrane/contract/contact-record';

/** The year some address books write in place of an unknown one. */
export const OMIT_YEAR_MARKER = 1604;

const pad = (n: number) => String(n).padStart(2, '0');

/** A vCard BDAY value; `omitYear` is the X-APPLE-OMIT-YEAR parameter when given. */
export function birthdayFromVCard(value: string, omitYear?: string | null): string | null {
  const date = value.trim().split(/[Tt]/)[0]!;
  const yearless = /^--(\d{2})-?(\d{2})$/.exec(date);
  if (yearless) return checkBirthday(`--${yearless[1]}-${yearless[2]}`);
  const full = /^(\d{4})-?(\d{2})-?(\d{2})$/.exec(date);
  if (!full) return null;
  const marker =
    omitYear && /^\d{1,4}$/.test(omitYear.trim()) ? Number(omitYear) : OMIT_YEAR_MARKER;
  if (Number(full[1]) === marker) return checkBirthday(`--${full[2]}-${full[3]}`);
  return checkBirthday(`${full[1]}-${full[2]}-${full[3]}`);
}

/** The BDAY line of a checked birthday. */
export function birthdayToVCard(birthday: string): string {
  return birthday.startsWith('--')
    ? `BDAY;X-APPLE-OMIT-YEAR=${OMIT_YEAR_MARKER}:${OMIT_YEAR_MARKER}${birthday.slice(1)}`
    : `BDAY:${birthday}`;
}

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
