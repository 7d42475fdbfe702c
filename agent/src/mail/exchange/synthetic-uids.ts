// Exchange items have ids, not UIDs: each id hashes to a stable 32-bit UID.
// The UIDs are not in arrival order, and a hash collision (or its end)
// reassigns UIDs and changes the folder's UIDVALIDITY.

const MODULUS = 4_294_967_294;

/** FNV-1a over the UTF-16 code units, reduced to 1…4294967294. */
export function reducedHash(text: string): number {
  let hash = 2_166_136_261;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16_777_619) >>> 0;
  }
  return (hash % MODULUS) + 1;
}

export interface SyntheticUids {
  uidOf: Map<string, number>;
  uidValidity: number;
}

export function syntheticUids(itemIds: Iterable<string>): SyntheticUids {
  const byValue = new Map<number, string[]>();
  for (const id of new Set(itemIds)) {
    const value = reducedHash(id);
    const list = byValue.get(value);
    if (list) list.push(id);
    else byValue.set(value, [id]);
  }
  const uidOf = new Map<string, number>();
  const used = new Set(byValue.keys());
  const moved: string[] = [];
  for (const value of [...byValue.keys()].sort((a, b) => a - b)) {
    const ids = byValue.get(value)!.sort();
    uidOf.set(ids[0]!, value);
    let next = value;
    for (const id of ids.slice(1)) {
      do next = next >= MODULUS ? 1 : next + 1;
      while (used.has(next));
      used.add(next);
      uidOf.set(id, next);
      moved.push(`${id}\0${next}`);
    }
  }
  const uidValidity = moved.length ? (reducedHash(moved.join('\n')) % MODULUS) + 2 : 1;
  return { uidOf, uidValidity };
}
