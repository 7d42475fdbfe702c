// Sizes of messages, attachments and mailboxes as the interface writes them.

export type T = (key: string, params?: Record<string, string | number>) => string;

const UNITS = ['B', 'KB', 'MB', 'GB', 'TB'] as const;

/** A size in base 1,024 with one decimal below 10 (none for bytes), in the language's digits. */
export function formatSize(bytes: number, locale: string, t: T): string {
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const digits = unit > 0 && value < 10 ? 1 : 0;
  const number = new Intl.NumberFormat(locale, {
    minimumFractionDigits: digits,
    maximumFractionDigits: digits,
  }).format(digits ? Math.floor(value * 10) / 10 : Math.round(value));
  return t(`folders.size.${UNITS[unit]}`, { value: number });
}
