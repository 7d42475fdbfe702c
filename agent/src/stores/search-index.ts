import { SqlCipherDatabase, yieldToLoop } from './database.ts';
import { reclaimSpace } from './offline.ts';

/** A vector as a list, or as the typed array an index keeps it in (written without a copy to a list). */
export type VectorValues = number[] | Float32Array | Float64Array;

export interface SemanticDocument {
  messageId: string;
  folderId: string;
  vector: VectorValues;
}

export interface SemanticIndex {
  version: 1;
  model?: string;
  dimensions: number;
  documents: SemanticDocument[];
}

export class InvalidVectorError extends Error {
  override name = 'InvalidVectorError';
}

const F32_MARK = '#f32';
const PAGE = 1_000;

/** Stores a vector as 32-bit floats when that loses nothing, else as 64-bit floats. */
export function encodeVector(vector: VectorValues): { bytes: Buffer; f32: boolean } {
  const f32 =
    vector instanceof Float32Array ||
    (vector as ArrayLike<number> as number[]).every(
      (v: number) => Math.fround(v) === v || Number.isNaN(v),
    );
  const array = f32 ? Float32Array.from(vector) : Float64Array.from(vector);
  return { bytes: Buffer.from(array.buffer, array.byteOffset, array.byteLength), f32 };
}

/** A list of the array's values; a loop, as spreading a typed array costs ten times more. */
function listOf(values: Float32Array | Float64Array): number[] {
  const list = new Array<number>(values.length);
  for (let i = 0; i < values.length; i++) list[i] = values[i]!;
  return list;
}

export function decodeVector(blob: Uint8Array, dimensions: number): number[] {
  const copy = new Uint8Array(blob);
  if (copy.byteLength === dimensions * 4) return listOf(new Float32Array(copy.buffer));
  if (copy.byteLength % 8 !== 0) {
    throw new InvalidVectorError(`vecteur de ${copy.byteLength} octets : pas un multiple de 8`);
  }
  return listOf(new Float64Array(copy.buffer));
}

function bareModel(model: string | null): string | null {
  if (model === null || !model.endsWith(F32_MARK)) return model;
  return model.slice(0, -F32_MARK.length) || null;
}

interface MetaRow {
  model: string | null;
  dimensions: number;
}

/** The lexical and semantic search indexes of one account. */
export class SqlCipherSearchIndexStore implements SearchIndexStore {
  readonly #db: SqlCipherDatabase;
  readonly #path: string;

  constructor(path: string, key: string) {
    this.#path = path;
    this.#db = new SqlCipherDatabase(path, key, 'SqlCipherSearchIndexStore');
    this.#db.db.exec(`
      CREATE TABLE IF NOT EXISTS search_index_snapshot (id INTEGER PRIMARY KEY CHECK (id = 1), snapshot_json TEXT NOT NULL);
      CREATE TABLE IF NOT EXISTS semantic_index_snapshot (id INTEGER PRIMARY KEY CHECK (id = 1), snapshot_json TEXT NOT NULL);
      CREATE TABLE IF NOT EXISTS semantic_meta (id INTEGER PRIMARY KEY CHECK (id = 1), model TEXT, dimensions INTEGER NOT NULL);
      CREATE TABLE IF NOT EXISTS semantic_vectors (message_id TEXT PRIMARY KEY, folder_id TEXT NOT NULL, vector BLOB NOT NULL);
      -- Each save compares the stored ids and folders: this index answers that without reading the vectors.
      CREATE INDEX IF NOT EXISTS semantic_vectors_folders ON semantic_vectors (message_id, folder_id);`);
  }

  load(): unknown {
    const row = this.#db.get<{ snapshot_json: string }>(
      'SELECT snapshot_json FROM search_index_snapshot WHERE id = 1',
    );
    return row ? JSON.parse(row.snapshot_json) : null;
  }

  save(snapshot: unknown): void {
    this.#db.run(
      'INSERT OR REPLACE INTO search_index_snapshot (id, snapshot_json) VALUES (1, ?)',
      JSON.stringify(snapshot),
    );
  }

  saveSemantic(index: SemanticIndex): void {
    const model = index.model ?? null;
    this.#db.transaction(() => {
      const meta = this.#db.get<MetaRow>(
        'SELECT model, dimensions FROM semantic_meta WHERE id = 1',
      );
      if (!meta || bareModel(meta.model) !== model || meta.dimensions !== index.dimensions) {
        this.#db.run('DELETE FROM semantic_vectors');
        this.#db.run(
          'INSERT OR REPLACE INTO semantic_meta (id, model, dimensions) VALUES (1, ?, ?)',
          model,
          index.dimensions,
        );
      }
      this.#db.run('DELETE FROM semantic_index_snapshot');
      const wanted = new Map(index.documents.map((d) => [d.messageId, d]));
      const stored = new Set<string>();
      for (const row of this.#db.all<{ message_id: string; folder_id: string }>(
        'SELECT message_id, folder_id FROM semantic_vectors',
      )) {
        const doc = wanted.get(row.message_id);
        if (!doc || doc.folderId !== row.folder_id) {
          this.#db.run('DELETE FROM semantic_vectors WHERE message_id = ?', row.message_id);
        } else {
          stored.add(row.message_id);
        }
      }
      let wroteF32 = false;
      for (const doc of index.documents) {
        if (stored.has(doc.messageId)) continue;
        const { bytes, f32 } = encodeVector(doc.vector);
        wroteF32 ||= f32;
        this.#db.run(
          'INSERT OR REPLACE INTO semantic_vectors (message_id, folder_id, vector) VALUES (?, ?, ?)',
          doc.messageId,
          doc.folderId,
          bytes,
        );
      }
      if (wroteF32) {
        this.#db.run(
          `UPDATE semantic_meta SET model = coalesce(model, '') || ? WHERE id = 1 AND coalesce(model, '') NOT LIKE '%' || ?`,
          F32_MARK,
          F32_MARK,
        );
      }
    });
  }

  async loadSemantic(model?: string): Promise<SemanticIndex | unknown | null> {
    const meta = this.#db.get<MetaRow>('SELECT model, dimensions FROM semantic_meta WHERE id = 1');
    if (!meta) {
      const row = this.#db.get<{ snapshot_json: string }>(
        'SELECT snapshot_json FROM semantic_index_snapshot WHERE id = 1',
      );
      return row ? JSON.parse(row.snapshot_json) : null;
    }
    const stored = bareModel(meta.model);
    if (model !== undefined && (stored ?? 'inconnu') !== model) return null;
    const documents: SemanticDocument[] = [];
    // Pages follow the row ids: an offset would read every earlier row again.
    for (let after = 0; ;) {
      const rows = this.#db.all<{
        rowid: number;
        message_id: string;
        folder_id: string;
        vector: Buffer;
      }>(
        'SELECT rowid, message_id, folder_id, vector FROM semantic_vectors WHERE rowid > ? ORDER BY rowid LIMIT ?',
        after,
        PAGE,
      );
      for (const r of rows) {
        documents.push({
          messageId: r.message_id,
          folderId: r.folder_id,
          vector: decodeVector(r.vector, meta.dimensions),
        });
      }
      if (rows.length < PAGE) break;
      after = rows.at(-1)!.rowid;
      await yieldToLoop();
    }
    const index: SemanticIndex = { version: 1, dimensions: meta.dimensions, documents };
    if (stored !== null) index.model = stored;
    return index;
  }

  /** The raw blob of one vector, for checks of the stored form. */
  vectorBytes(messageId: string): number | null {
    const row = this.#db.get<{ n: number }>(
      'SELECT length(vector) AS n FROM semantic_vectors WHERE message_id = ?',
      messageId,
    );
    return row ? row.n : null;
  }

  storedModel(): string | null {
    return this.#db.get<MetaRow>('SELECT model FROM semantic_meta WHERE id = 1')?.model ?? null;
  }

  clear(): void {
    this.#db.transaction(() => {
      for (const t of [
        'search_index_snapshot',
        'semantic_index_snapshot',
        'semantic_meta',
        'semantic_vectors',
      ]) {
        this.#db.run(`DELETE FROM ${t}`);
      }
    });
  }

  reclaimSpace(): number {
    return reclaimSpace(this.#db, this.#path);
  }

  close(): void {
    this.#db.close();
  }
}

export interface SearchIndexStore {
  load(): unknown;
  save(snapshot: unknown): void;
  saveSemantic(index: SemanticIndex): void;
  loadSemantic(model?: string): Promise<unknown>;
  clear(): void;
  reclaimSpace(): number;
  close(): void;
}

export class MemorySearchIndexStore implements SearchIndexStore {
  #snapshot: unknown = null;
  #semantic: SemanticIndex | null = null;
  load(): unknown {
    return this.#snapshot === null ? null : structuredClone(this.#snapshot);
  }
  save(snapshot: unknown): void {
    this.#snapshot = structuredClone(snapshot);
  }
  saveSemantic(index: SemanticIndex): void {
    this.#semantic = structuredClone(index);
  }
  async loadSemantic(model?: string): Promise<unknown> {
    if (!this.#semantic) return null;
    if (model !== undefined && (this.#semantic.model ?? 'inconnu') !== model) return null;
    return structuredClone(this.#semantic);
  }
  clear(): void {
    this.#snapshot = null;
    this.#semantic = null;
  }
  reclaimSpace(): number {
    return 0;
  }
  close(): void {}
}
