import { yieldToLoop } from '../stores/database.ts';
import { backgroundPause } from './foreground.ts';
import type { SearchIndexStore } from '../stores/search-index.ts';
import type { Embedder } from './embedder.ts';
import { fuseRankings, type FusedResult } from './fusion.ts';
import { hashingEmbedder } from './hashing-embedder.ts';
import {
  LexicalIndex,
  type IndexedMessage,
  type LexicalResult,
  type SearchOptions,
} from './lexical-index.ts';
import { SemanticIndex } from './semantic-index.ts';

export const SCAN_PAGE = 250;
/** Ids read per page when only the ids are needed. */
const ID_PAGE = 5_000;
export const EMBED_PAGE = 50;
const SCAN_SLICE_MS = 4;
const EMBED_TEXT_MAX = 2_000;

export class EmbeddingCountMismatchError extends Error {
  override name = 'EmbeddingCountMismatchError';
  constructor(vectors: number, texts: number) {
    super(`Réponse d'embedding invalide : ${vectors} vecteur(s) pour ${texts} texte(s).`);
  }
}

/** Where the engine reads an account's cached messages. */
/** A folder's ids page after page, from the source's id list when it has one. */
function idPages(source: MessageSource, folderId: string, size: number): () => string[] {
  if (source.ids) {
    let after = '';
    return () => {
      const { ids, next } = source.ids!(folderId, after, size);
      after = next;
      return ids;
    };
  }
  let after = 0;
  return () => {
    const { ids, next } = idsOf(source.page(folderId, after, size));
    after = next;
    return ids;
  };
}

export interface MessageSource {
  /** Up to `limit` messages of a folder after the cursor `after` (0 to begin); `next` continues. */
  page(
    folderId: string,
    after: number,
    limit: number,
  ): { messages: IndexedMessage[]; next: number };
  /**
   * Up to `limit` ids of a folder's messages after the cursor `after` ('' to
   * begin), when the source can list them without reading the messages; the
   * cursor is the source's own, so that each page starts where the last
   * ended rather than walking the folder again.
   */
  ids?(folderId: string, after: string, limit: number): { ids: string[]; next: string };
}

function idsOf(page: { messages: IndexedMessage[]; next: number }): {
  ids: string[];
  next: number;
} {
  return { ids: page.messages.map((m) => m.id), next: page.next };
}

type FolderIds = readonly string[] | (() => readonly string[]);

/** The text a message is embedded from: its fields on separate lines, blanks squeezed, cut to 2,000 characters. */
export function embeddingText(message: IndexedMessage): string {
  return [message.subject, message.from.join(' '), message.to.join(' '), message.body]
    .filter((t) => t !== '')
    .join('\n')
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, EMBED_TEXT_MAX);
}

/** The lexical and semantic indexes of one account, over its search store and an embedder. */
export class SearchEngine {
  readonly lexical = new LexicalIndex();
  readonly semantic: SemanticIndex;
  readonly embedder: Embedder;
  readonly #store: SearchIndexStore;
  /** Set by a prune: the lexical index is built from it on first need. */
  #lexicalScope: { source: MessageSource; folderIds: FolderIds } | null = null;
  #lexicalBuild: Promise<void> | null = null;
  /** Busy time and ids scanned by the last prune. */
  lastPrune: { busyMs: number; scanned: number } | null = null;

  constructor(store: SearchIndexStore, embedder: Embedder = hashingEmbedder()) {
    this.#store = store;
    this.embedder = embedder;
    this.semantic = new SemanticIndex(embedder.embeddingModel);
  }

  /** True once the lexical index holds every cached message (or was never left to a later build). */
  get lexicalReady(): boolean {
    return this.#lexicalScope === null;
  }

  async load(): Promise<void> {
    let lexicalError: unknown = null;
    try {
      this.lexical.restore(this.#store.load());
    } catch (error) {
      lexicalError = error;
    }
    await this.loadSemantic();
    if (lexicalError) throw lexicalError;
  }

  async loadSemantic(): Promise<void> {
    try {
      await this.semantic.restore(await this.#store.loadSemantic(this.semantic.model));
    } catch {
      this.semantic.clear();
    }
  }

  #removeUnseen(seen: Set<string>): number {
    let removed = 0;
    for (const id of [...this.semantic.ids()])
      if (!seen.has(id) && this.semantic.remove(id)) removed++;
    return removed;
  }

  // Besides the folders and pages, the scan lets other work run every few
  // milliseconds (reading a page of bodies takes long), and waits while a
  // word search runs.
  async #scan(
    source: MessageSource,
    folderIds: readonly string[],
    each: (message: IndexedMessage) => void,
  ): Promise<void> {
    for (const folderId of folderIds) {
      await backgroundPause();
      for (let after = 0; ;) {
        const { messages, next } = source.page(folderId, after, SCAN_PAGE);
        let slice = performance.now();
        for (const m of messages) {
          each(m);
          if (performance.now() - slice < SCAN_SLICE_MS) continue;
          await backgroundPause();
          slice = performance.now();
        }
        if (messages.length < SCAN_PAGE) break;
        after = next;
        await backgroundPause();
      }
    }
  }

  /** Indexes every message of the folders anew; answers the number of vectors removed. */
  async rebuild(source: MessageSource, folderIds: readonly string[]): Promise<number> {
    this.lexical.clear();
    this.#lexicalScope = null;
    const seen = new Set<string>();
    await this.#scan(source, folderIds, (m) => {
      seen.add(m.id);
      this.lexical.indexMessage(m);
    });
    return this.#removeUnseen(seen);
  }

  /** Drops the vectors of messages no longer in the folders; the lexical index waits for its first need. */
  async prune(source: MessageSource, folderIds: FolderIds): Promise<number> {
    let busy = 0;
    let mark = performance.now();
    const seen = new Set<string>();
    for (const folderId of typeof folderIds === 'function' ? folderIds() : folderIds) {
      busy += performance.now() - mark;
      await yieldToLoop();
      mark = performance.now();
      // By pages, of ids alone when the source lists them: a whole large
      // folder read at once would hold the thread.
      const size = source.ids ? ID_PAGE : SCAN_PAGE;
      const nextIds = idPages(source, folderId, size);
      for (;;) {
        const ids = nextIds();
        for (const id of ids) seen.add(id);
        if (ids.length < size) break;
        busy += performance.now() - mark;
        await yieldToLoop();
        mark = performance.now();
      }
    }
    this.lexical.clear();
    this.#lexicalScope = { source, folderIds };
    this.#lexicalBuild = null;
    const removed = this.#removeUnseen(seen);
    busy += performance.now() - mark;
    this.lastPrune = { busyMs: busy, scanned: seen.size };
    return removed;
  }

  /** Builds the lexical index left by a prune, once; every caller waits for the same build. */
  ensureLexical(): Promise<void> {
    const scope = this.#lexicalScope;
    if (!scope) return Promise.resolve();
    this.#lexicalBuild ??= (async () => {
      const folderIds = typeof scope.folderIds === 'function' ? scope.folderIds() : scope.folderIds;
      // Changes heard during the build go straight into the index.
      this.#lexicalScope = null;
      try {
        await this.#scan(scope.source, folderIds, (m) => this.lexical.indexMessage(m));
      } catch (error) {
        this.#lexicalScope = scope;
        this.#lexicalBuild = null;
        throw error;
      }
    })();
    return this.#lexicalBuild;
  }

  indexMessage(message: IndexedMessage): void {
    if (!this.#lexicalScope) this.lexical.indexMessage(message);
    if (this.semantic.has(message.id)) this.semantic.moveTo(message.id, message.folderId);
  }

  removeMessage(id: string): void {
    this.lexical.removeMessage(id);
    this.semantic.remove(id);
  }

  search(query: string, options: SearchOptions = {}): LexicalResult[] {
    return this.lexical.search(query, options);
  }

  async searchHybrid(query: string, options: SearchOptions = {}): Promise<FusedResult[]> {
    const lexical = this.lexical.search(query, options).map((r) => r.messageId);
    let semantic: string[] = [];
    if (this.semantic.size) {
      try {
        const vectors = await this.embedder.embed([this.embedder.queryPrefix + query]);
        if (vectors?.length === 1) {
          semantic = this.semantic
            .search(vectors[0]!)
            .map((r) => r.messageId)
            .filter(
              (id) =>
                options.folderId === undefined || this.semantic.folderOf(id) === options.folderId,
            );
          if (options.limit !== undefined) semantic = semantic.slice(0, options.limit);
        }
      } catch {
        semantic = [];
      }
    }
    return fuseRankings(
      [
        { source: 'lexical', ids: lexical },
        { source: 'semantic', ids: semantic },
      ],
      options.limit,
    );
  }

  findSimilar(id: string, options: SearchOptions = {}): { messageId: string; score: number }[] {
    return this.lexical.findSimilar(id, options);
  }

  findSemanticallySimilar(
    id: string,
    options: { limit?: number } = {},
  ): { messageId: string; score: number }[] {
    return this.semantic.findSimilar(id, options);
  }

  messagesNeedingEmbedding<T extends { id: string }>(messages: readonly T[]): T[] {
    return messages.filter((m) => !this.semantic.has(m.id));
  }

  idsNeedingEmbedding(ids: readonly string[]): string[] {
    return ids.filter((id) => !this.semantic.has(id));
  }

  /** Embeds in pages of 50; answers the number of vectors added. */
  async embedMessages(messages: readonly IndexedMessage[]): Promise<number> {
    let added = 0;
    for (let start = 0; start < messages.length; start += EMBED_PAGE) {
      const page = messages.slice(start, start + EMBED_PAGE);
      const texts = page.map((m) => this.embedder.passagePrefix + embeddingText(m));
      const vectors = await this.embedder.embed(texts);
      if (!vectors) continue;
      if (vectors.length !== texts.length)
        throw new EmbeddingCountMismatchError(vectors.length, texts.length);
      page.forEach((m, i) => {
        try {
          this.semantic.add(m.id, m.folderId, vectors[i]!);
          added++;
        } catch {
          // a refused vector leaves its message without one
        }
      });
    }
    return added;
  }

  /** Saves both halves; the first error is raised once both were tried. */
  async flush(): Promise<void> {
    let first: unknown = null;
    try {
      this.#store.save(this.lexical.snapshot());
    } catch (error) {
      first = error;
    }
    try {
      this.flushSemantic();
    } catch (error) {
      first ??= error;
    }
    if (first) throw first;
  }

  flushSemantic(): void {
    this.#store.saveSemantic(this.semantic.snapshot());
  }

  /** The lexical index is never read back: what is stored of it is emptied. */
  discardLexicalSnapshot(): void {
    this.#store.save(new LexicalIndex().snapshot());
  }
}
