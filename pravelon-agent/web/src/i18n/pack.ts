/** A language pack: nested groups of texts, a leaf being a text or its plural forms. */

export type PluralLeaf = Partial<Record<Intl.LDMLPluralRule, string>> & { readonly other: string };
export type Leaf = string | PluralLeaf;
export interface Pack {
  readonly [key: string]: Leaf | Pack;
}

export function isPlural(value: Leaf | Pack): value is PluralLeaf {
  return (
    typeof value === 'object' &&
    typeof (value as Record<string, unknown>)['other'] === 'string' &&
    Object.keys(value).every((k) => ['zero', 'one', 'two', 'few', 'many', 'other'].includes(k))
  );
}

/** Every leaf by its dotted key. */
export function leaves(pack: Pack, prefix = ''): Map<string, Leaf> {
  const out = new Map<string, Leaf>();
  for (const [name, value] of Object.entries(pack)) {
    const key = prefix === '' ? name : `${prefix}.${name}`;
    if (typeof value === 'string' || isPlural(value)) out.set(key, value);
    else for (const [k, v] of leaves(value, key)) out.set(k, v);
  }
  return out;
}
