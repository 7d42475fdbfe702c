import type { Embedder } from './embedder.ts';
import { tokenize } from './tokens.ts';

export const HASHING_MODEL = 'voldrane-local-hash-v1';
export const HASHING_DIMENSIONS = 256;
const EMPTY_FEATURE = '\0vide';

/** FNV-1a 32 over the UTF-16 code units (not code points) of a text. */
export function fnv1a32Utf16(text: string): number {
  let hash = 2166136261;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

function features(text: string): Map<string, number> {
  const counts = new Map<string, number>();
  const count = (feature: string) => counts.set(feature, (counts.get(feature) ?? 0) + 1);
  for (const token of tokenize(text)) {
    count(token);
    const marked = `#${token}#`;
    for (let i = 0; i + 3 <= marked.length; i++) count(marked.slice(i, i + 3));
  }
  if (!counts.size) count(EMPTY_FEATURE);
  return counts;
}

/** Signed feature hashing of tokens and their three-character slices into 256 buckets. */
export function hashingVector(text: string): number[] {
  const vector = new Array<number>(HASHING_DIMENSIONS).fill(0);
  for (const [feature, count] of features(text)) {
    const h = fnv1a32Utf16(feature);
    const weight = 1 + Math.log(count);
    vector[h % HASHING_DIMENSIONS]! += h & 0x80000000 ? -weight : weight;
  }
  return vector;
}

export function hashingEmbedder(): Embedder {
  return {
    embeddingModel: HASHING_MODEL,
    queryPrefix: '',
    passagePrefix: '',
    embed: async (texts) => texts.map(hashingVector),
  };
}
