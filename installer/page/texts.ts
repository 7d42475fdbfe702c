// The page's lookup of the installer texts: French keys, one table per language.

export type TextTable = Record<string, Record<string, string>>;

/** The table for the program's language, else the browser's, else none. */
export function chooseTexts(
  table: TextTable,
  programLanguage: string | undefined,
  browserLanguage: string | undefined,
): Record<string, string> {
  if (programLanguage && table[programLanguage]) return table[programLanguage];
  const browser = (browserLanguage ?? 'fr').slice(0, 2).toLowerCase();
  return table[browser] ?? {};
}

/** The translation of the key (or the key), each "{d}" replaced by value d or by nothing. */
export function translateWith(
  texts: Record<string, string>,
  key: string,
  values: unknown[],
): string {
  const text = texts[key] ?? key;
  return text.replace(/\{(\d)\}/g, (_match, digit: string) => {
    const value = values[Number(digit)];
    return value === undefined ? '' : String(value);
  });
}
