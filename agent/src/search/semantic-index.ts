import { yieldToLoop } from '../stores/database.ts';
import type { SemanticIndex as SemanticSnapshot } from '../stores/search-index.ts';
import { ranked } from './lexical-index.ts';

export const UNKNOWN_MODEL = 'inconnu';
const RESTORE_SLICE = 2_000;

export class SemanticIndexVectorError extends Error {
  override name = 'SemanticIndexVectorError';
  constructor(reason: string) {
    super(`Vecteur d'embedding refusé : ${reason}.`);
  }
}

export class SemanticIndexDimensionError extends Error {
  override name = 'SemanticIndexDimensionError';
  constructor(given: number, dimension: number) {
    super(
      `Vecteur d'embedding de dimension ${given} refusé : cet index est en dimension ${dimension} (changer de modèle impose de réindexer).`,
    );
  }
}

interface Entry {
  vector: Float32Array | Float64Array;
  norm: number;
  folderId: string;
}

function checkedNorm(vector: ArrayLike<number>): number {
  if (!vector.length) throw new SemanticIndexVectorError('vecteur vide');
  let squares = 0;
  for (let i = 0; i < vector.length; i++) {
    const v = vector[i]!;
    if (!Number.isFinite(v)) throw new SemanticIndexVectorError('valeur non finie (NaN/Infinity)');
    squares += v * v;
  }
  if (squares === 0) throw new SemanticIndexVectorError('norme nulle');
  return Math.sqrt(squares);
}

/** A copy, in 32-bit floats when that loses nothing. */
function copied(vector: ArrayLike<number>): Float32Array | Float64Array {
  const f32 = Float32Array.from(vector);
  for (let i = 0; i < vector.length; i++)
    if (f32[i] !== vector[i]) return Float64Array.from(vector);
  return f32;
}

/** One embedding vector per message, for one model. */
export class SemanticIndex {
  readonly model: string;
  readonly #entries = new Map<string, Entry>();
  #dimension = 0;

  constructor(model: string | undefined) {
    this.model = model ?? UNKNOWN_MODEL;
  }

  get size(): number {
    return this.#entries.size;
  }

  get dimension(): number {
    return this.#dimension;
  }

  has(id: string): boolean {
    return this.#entries.has(id);
  }

  clear(): void {
    this.#entries.clear();
    this.#dimension = 0;
  }

  add(id: string, folderId: string, vector: ArrayLike<number>): void {
    const norm = checkedNorm(vector);
    if (this.#entries.size && vector.length !== this.#dimension)
      throw new SemanticIndexDimensionError(vector.length, this.#dimension);
    this.#entries.set(id, { vector: copied(vector), norm, folderId });
    this.#dimension = vector.length;
  }

  remove(id: string): boolean {
    const removed = this.#entries.delete(id);
    if (!this.#entries.size) this.#dimension = 0;
    return removed;
  }

  folderOf(id: string): string | undefined {
    return this.#entries.get(id)?.folderId;
  }

  /** The message changed folder; its vector stays. */
  moveTo(id: string, folderId: string): void {
    const entry = this.#entries.get(id);
    if (entry) entry.folderId = folderId;
  }

  ids(): IterableIterator<string> {
    return this.#entries.keys();
  }

  search(
    query: ArrayLike<number>,
    options: { limit?: number; minScore?: number; exclude?: string } = {},
  ): { messageId: string; score: number }[] {
    if (!this.#entries.size) return [];
    if (query.length !== this.#dimension)
      throw new SemanticIndexDimensionError(query.length, this.#dimension);
    const norm = checkedNorm(query);
    const minScore = options.minScore ?? 0;
    const results: { messageId: string; score: number }[] = [];
    for (const [messageId, entry] of this.#entries) {
      if (messageId === options.exclude) continue;
      let dot = 0;
      for (let i = 0; i < query.length; i++) dot += query[i]! * entry.vector[i]!;
      const score = dot / norm / entry.norm;
      if (score > 0 && score >= minScore) results.push({ messageId, score });
    }
    return ranked(results, options.limit);
  }

  findSimilar(
    id: string,
    options: { limit?: number } = {},
  ): { messageId: string; score: number }[] {
    const entry = this.#entries.get(id);
    if (!entry) return [];
    return this.search(entry.vector, { limit: options.limit, exclude: id });
  }

  snapshot(): SemanticSnapshot {
    return {
      version: 1,
      model: this.model,
      dimensions: this.#dimension,
      documents: [...this.#entries].map(([messageId, e]) => ({
        messageId,
        folderId: e.folderId,
        vector: e.vector,
      })),
    };
  }

  /**
   * Takes a stored index: one of another model leaves this one empty, and so
   * does any invalid vector or dimension.
   */
  async restore(snapshot: unknown): Promise<void> {
    this.clear();
    const s = snapshot as Partial<SemanticSnapshot> | null;
    if (!s || s.version !== 1 || !Array.isArray(s.documents)) return;
    if ((s.model ?? UNKNOWN_MODEL) !== this.model) return;
    try {
      let n = 0;
      for (const doc of s.documents) {
        if (typeof doc?.messageId !== 'string' || typeof doc.folderId !== 'string')
          throw new SemanticIndexVectorError('document sans identifiant');
        if (!Array.isArray(doc.vector) && !ArrayBuffer.isView(doc.vector))
          throw new SemanticIndexVectorError('vecteur vide');
        if (s.dimensions !== undefined && s.dimensions !== doc.vector.length)
          throw new SemanticIndexDimensionError(doc.vector.length, s.dimensions);
        this.add(doc.messageId, doc.folderId, doc.vector);
        if (++n % RESTORE_SLICE === 0) await yieldToLoop();
      }
    } catch {
      this.clear();
    }
  }
}
