/** A parameter that must be a text, with the French error the interface shows otherwise. */
export function requireText(params: Record<string, unknown>, name: string, method: string): string {
  const value = params[name];
  if (typeof value !== 'string') throw new TypeError(`${method} : ${name} (texte) attendu.`);
  return value;
}
