import { queryTerms, tokenize } from './tokens.ts';

/** The parts of a message both indexes read. */
export interface IndexedMessage {
  id: string;
  folderId: string;
  subject: string;
  from: string[];
  to: string[];
  /** The readable text of the body; empty when it is not cached. */
  body: string;
}

export type Field = 'subject' | 'from' | 'to' | 'body';

const FIELDS: readonly Field[] = ['subject', 'from', 'to', 'body'];
const WEIGHTS = [3, 2, 1, 1];

export interface SearchOptions {
  folderId?: string;
  limit?: number;
}

export interface LexicalResult {
  messageId: string;
  score: number;
  matchedFields: Field[];
}

export interface LexicalSnapshot {
  version: 1;
  documents: { messageId: string; folderId: string }[];
  entries: { term: string; documentId: number; field: Field; frequency: number }[];
}

export class InvalidLexicalSnapshotError extends Error {
  override name = 'InvalidLexicalSnapshotError';
  constructor() {
    super('Index de recherche enregistré illisible : il sera reconstruit.');
  }
}

type Scored = { messageId: string; score: number };

/** Negative when `a` ranks before `b`: score descending, then message id ascending. */
function order(a: Scored, b: Scored): number {
  return b.score - a.score || (a.messageId < b.messageId ? -1 : a.messageId > b.messageId ? 1 : 0);
}

/**
 * Score descending, then message id ascending, cut to the limit. A short
 * limit over many results keeps the best in a heap instead of sorting them
 * all: a common word scores every message of a large mailbox.
 */
export function ranked<T extends Scored>(results: T[], limit: number | undefined): T[] {
  if (limit === undefined || results.length <= 4 * limit) {
    results.sort(order);
    return limit === undefined ? results : results.slice(0, Math.max(0, limit));
  }
  const size = Math.max(0, limit);
  if (size === 0) return [];
  // The kept results, the one that ranks last at the root.
  const heap: T[] = [];
  const down = (at: number) => {
    for (;;) {
      const left = 2 * at + 1;
      const right = left + 1;
      let last = at;
      if (left < heap.length && order(heap[left]!, heap[last]!) > 0) last = left;
      if (right < heap.length && order(heap[right]!, heap[last]!) > 0) last = right;
      if (last === at) return;
      [heap[at], heap[last]] = [heap[last]!, heap[at]!];
      at = last;
    }
  };
  for (const result of results) {
    if (heap.length < size) {
      heap.push(result);
      for (let at = heap.length - 1; at > 0;) {
        const parent = (at - 1) >> 1;
        if (order(heap[at]!, heap[parent]!) <= 0) break;
        [heap[at], heap[parent]] = [heap[parent]!, heap[at]!];
        at = parent;
      }
    } else if (order(result, heap[0]!) < 0) {
      heap[0] = result;
      down(0);
    }
  }
  return heap.sort(order);
}

/**
 * Term postings of the subject, senders, recipients and body of each
 * message. A posting holds, for one term and one message, pairs of field
 * index and frequency.
 */
export class LexicalIndex {
  readonly #postings = new Map<string, Map<string, number[]>>();
  readonly #terms = new Map<string, string[]>();
  readonly #folders = new Map<string, string>();
  /** Norms of the similarity vectors; they depend on every idf, so any change drops them. */
  #norms = new Map<string, number>();

  get size(): number {
    return this.#terms.size;
  }

  has(id: string): boolean {
    return this.#terms.has(id);
  }

  folderOf(id: string): string | undefined {
    return this.#folders.get(id);
  }

  clear(): void {
    this.#postings.clear();
    this.#terms.clear();
    this.#folders.clear();
    this.#norms = new Map();
  }

  indexMessage(message: IndexedMessage): void {
    this.removeMessage(message.id);
    const texts = [message.subject, message.from.join(' '), message.to.join(' '), message.body];
    const counts = new Map<string, number[]>();
    texts.forEach((text, field) => {
      for (const term of tokenize(text)) {
        let pairs = counts.get(term);
        if (!pairs) counts.set(term, (pairs = []));
        if (pairs.length && pairs[pairs.length - 2] === field) pairs[pairs.length - 1]!++;
        else pairs.push(field, 1);
      }
    });
    if (!counts.size) return;
    for (const [term, pairs] of counts) {
      let posting = this.#postings.get(term);
      if (!posting) this.#postings.set(term, (posting = new Map()));
      posting.set(message.id, pairs);
    }
    this.#terms.set(message.id, [...counts.keys()]);
    this.#folders.set(message.id, message.folderId);
    this.#norms = new Map();
  }

  removeMessage(id: string): void {
    const terms = this.#terms.get(id);
    if (!terms) return;
    for (const term of terms) {
      const posting = this.#postings.get(term);
      posting?.delete(id);
      if (posting && !posting.size) this.#postings.delete(term);
    }
    this.#terms.delete(id);
    this.#folders.delete(id);
    this.#norms = new Map();
  }

  #idf(posting: Map<string, number[]>): number {
    return Math.log(1 + this.#terms.size / posting.size);
  }

  search(query: string, options: SearchOptions = {}): LexicalResult[] {
    const found = new Map<string, { score: number; fields: number }>();
    for (const term of queryTerms(query)) {
      const posting = this.#postings.get(term);
      if (!posting) continue;
      const idf = this.#idf(posting);
      for (const [id, pairs] of posting) {
        if (options.folderId !== undefined && this.#folders.get(id) !== options.folderId) continue;
        let hit = found.get(id);
        if (!hit) found.set(id, (hit = { score: 0, fields: 0 }));
        for (let i = 0; i < pairs.length; i += 2) {
          hit.score += WEIGHTS[pairs[i]!]! * pairs[i + 1]! * idf;
          hit.fields |= 1 << pairs[i]!;
        }
      }
    }
    const results: (Scored & { fields: number })[] = [];
    for (const [messageId, hit] of found)
      results.push({ messageId, score: hit.score, fields: hit.fields });
    // The fields are named for the results kept only.
    return ranked(results, options.limit).map((r) => ({
      messageId: r.messageId,
      score: r.score,
      matchedFields: FIELDS.filter((_, i) => r.fields & (1 << i)),
    }));
  }

  #weight(pairs: number[]): number {
    let sum = 0;
    for (let i = 0; i < pairs.length; i += 2) sum += WEIGHTS[pairs[i]!]! * pairs[i + 1]!;
    return sum;
  }

  #norm(id: string): number {
    let norm = this.#norms.get(id);
    if (norm !== undefined) return norm;
    let squares = 0;
    for (const term of this.#terms.get(id) ?? []) {
      const posting = this.#postings.get(term)!;
      const value = this.#weight(posting.get(id)!) * this.#idf(posting);
      squares += value * value;
    }
    norm = Math.sqrt(squares);
    this.#norms.set(id, norm);
    return norm;
  }

  /** Cosine of the weighted term vectors against every message sharing a term. */
  findSimilar(id: string, options: SearchOptions = {}): { messageId: string; score: number }[] {
    const terms = this.#terms.get(id);
    if (!terms) return [];
    const dots = new Map<string, number>();
    for (const term of terms) {
      const posting = this.#postings.get(term)!;
      const idf = this.#idf(posting);
      const mine = this.#weight(posting.get(id)!) * idf;
      for (const [other, pairs] of posting) {
        if (other === id) continue;
        if (options.folderId !== undefined && this.#folders.get(other) !== options.folderId)
          continue;
        dots.set(other, (dots.get(other) ?? 0) + mine * this.#weight(pairs) * idf);
      }
    }
    const norm = this.#norm(id);
    if (norm === 0) return [];
    const results = [...dots].map(([messageId, dot]) => ({
      messageId,
      score: dot / (norm * this.#norm(messageId)),
    }));
    return ranked(results, options.limit);
  }

  snapshot(): LexicalSnapshot {
    const documents: LexicalSnapshot['documents'] = [];
    const numbers = new Map<string, number>();
    for (const [messageId, folderId] of this.#folders) {
      numbers.set(messageId, documents.length);
      documents.push({ messageId, folderId });
    }
    const entries: LexicalSnapshot['entries'] = [];
    for (const [term, posting] of this.#postings) {
      for (const [id, pairs] of posting) {
        for (let i = 0; i < pairs.length; i += 2)
          entries.push({
            term,
            documentId: numbers.get(id)!,
            field: FIELDS[pairs[i]!]!,
            frequency: pairs[i + 1]!,
          });
      }
    }
    return { version: 1, documents, entries };
  }

  /** Replaces the index with a stored one; an invalid snapshot leaves it empty and throws. */
  restore(snapshot: unknown): void {
    this.clear();
    if (snapshot === null || snapshot === undefined) return;
    const s = snapshot as Partial<LexicalSnapshot>;
    if (s.version !== 1 || !Array.isArray(s.documents) || !Array.isArray(s.entries))
      throw new InvalidLexicalSnapshotError();
    try {
      const ids = s.documents.map((d) => {
        if (typeof d?.messageId !== 'string' || typeof d.folderId !== 'string') throw new Error();
        return d;
      });
      const terms = new Map<string, Set<string>>();
      for (const e of s.entries) {
        const doc = ids[e?.documentId];
        const field = FIELDS.indexOf(e?.field);
        if (!doc || field < 0 || typeof e.term !== 'string') throw new Error();
        if (!Number.isInteger(e.frequency) || e.frequency < 1) throw new Error();
        let posting = this.#postings.get(e.term);
        if (!posting) this.#postings.set(e.term, (posting = new Map()));
        const pairs = posting.get(doc.messageId) ?? [];
        pairs.push(field, e.frequency);
        posting.set(doc.messageId, pairs);
        let set = terms.get(doc.messageId);
        if (!set) terms.set(doc.messageId, (set = new Set()));
        set.add(e.term);
      }
      for (const [id, set] of terms) this.#terms.set(id, [...set]);
      for (const d of ids) if (terms.has(d.messageId)) this.#folders.set(d.messageId, d.folderId);
    } catch {
      this.clear();
      throw new InvalidLexicalSnapshotError();
    }
  }
}
