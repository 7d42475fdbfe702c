/** A parameter that must be a text, with the French error the interface shows otherwise. */
export function requireText(params: Record<string, unknown>, name: string, method: string): string {
  const value = params[name];
  if (typeof value !== 'string') throw new TypeError(`${method} : ${name} (texte) attendu.`);
  return value;
}

/** A parameter that must be a JSON object (not null, not a list). */
export function requireObject(
  value: unknown,
  name: string,
  method: string,
): Record<string, unknown> {
  if (typeof value !== 'object' || value === null || Array.isArray(value))
    throw new TypeError(`${method} : ${name} (objet) attendu.`);
  return value as Record<string, unknown>;
}

/** An object parameter that may be left out; anything else given in its place is refused. */
export function optionalObject(
  value: unknown,
  name: string,
  method: string,
): Record<string, unknown> {
  return value === undefined || value === null ? {} : requireObject(value, name, method);
}

/** The most a count of messages asked for may be: more than any folder holds. */
export const MAX_LIMIT = 1_000_000;

/** A count that may be left out; when given, a whole number from 1 to `MAX_LIMIT`. */
export function optionalLimit(value: unknown, name: string, method: string): number | undefined {
  if (value === undefined || value === null) return undefined;
  if (typeof value !== 'number' || !Number.isInteger(value) || value < 1 || value > MAX_LIMIT)
    throw new TypeError(`${method} : ${name} (entier de 1 à ${MAX_LIMIT}) attendu.`);
  return value;
}

/** A text that may be left out; anything else given in its place is refused. */
export function optionalText(value: unknown, name: string, method: string): string | undefined {
  if (value === undefined || value === null) return undefined;
  if (typeof value !== 'string') throw new TypeError(`${method} : ${name} (texte) attendu.`);
  return value;
}
