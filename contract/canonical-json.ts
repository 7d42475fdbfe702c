// The canonical JSON that signed records are signed over (release feed,
// organisation policy, add-on manifests): compact, every object's members
// sorted by name at every depth. Names sort by their UTF-16 code units (the
// language's default order), on the signer's side as on the verifier's.

const isObject = (v: unknown): v is Record<string, unknown> =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

/** Compact JSON with every object's members sorted by name, at every depth. */
export function canonicalJson(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map(canonicalJson).join(',')}]`;
  if (isObject(value)) {
    const members = Object.keys(value)
      .filter((key) => value[key] !== undefined)
      .sort()
      .map((key) => `${JSON.stringify(key)}:${canonicalJson(value[key])}`);
    return `{${members.join(',')}}`;
  }
  return JSON.stringify(value);
}
