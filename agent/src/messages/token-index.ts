// Which messages may hold a searched text, without reading every message's
// texts. Searches match substrings of the folded texts, so an index of whole
// words alone would not do; but a run of letters and digits of the needle
// always lies inside a run of letters and digits of any text holding it (the
// characters around an inner run are the same in both). So every such run of
// the text (a token) is kept once in a vocabulary, with the messages it
// occurs in, and a needle's run is looked for in the vocabulary, which is far
// smaller than the texts. What the index answers is a superset: each
// candidate is still tested in full.

import { PostingLists } from './posting-lists.ts';

/** Runs of letters and digits: the pieces of a needle. */
const RUN = /[\p{L}\p{N}]+/gu;
const WORD_CHAR = /^[\p{L}\p{N}]$/u;

/** Letters and digits below U+0080, by code unit; the rest is asked of Unicode once each. */
const ASCII_WORD = new Uint8Array(128).map((_, c) =>
  WORD_CHAR.test(String.fromCharCode(c)) ? 1 : 0,
);
const wider = new Map<number, boolean>();

/** Whether a code point above U+007F is a letter or digit. */
function isWideWord(point: number): boolean {
  let word = wider.get(point);
  if (word === undefined) {
    word = WORD_CHAR.test(String.fromCodePoint(point));
    wider.set(point, word);
  }
  return word;
}

/** Calls `each` with every run of letters and digits of a text, in order (repeats included). */
function forEachToken(text: string, each: (token: string) => void): void {
  let start = -1;
  const length = text.length;
  for (let i = 0; i < length; i++) {
    const unit = text.charCodeAt(i);
    let word: boolean;
    if (unit < 128) word = ASCII_WORD[unit] === 1;
    else {
      const point = text.codePointAt(i)!;
      word = isWideWord(point);
      if (point > 0xffff) {
        if (word && start < 0) start = i;
        else if (!word && start >= 0) {
          each(text.slice(start, i));
          start = -1;
        }
        i++;
        continue;
      }
    }
    if (word) {
      if (start < 0) start = i;
    } else if (start >= 0) {
      each(text.slice(start, i));
      start = -1;
    }
  }
  if (start >= 0) each(text.slice(start));
}

/** The distinct runs of letters and digits of a text. */
export function tokensOf(text: string): string[] {
  const tokens = new Set<string>();
  forEachToken(text, (token) => tokens.add(token));
  return [...tokens];
}

/** Pieces whose candidates are combined at most; more rarely narrow further. */
const MAX_PIECES = 3;

export interface Candidates {
  /** Whether the message numbered `serial` may hold every needle. */
  has(serial: number): boolean;
  /** How many serials may. */
  readonly count: number;
  /** The serials that may, ascending. */
  serials(): number[];
}

export class TokenIndex {
  /** Token → its number. */
  readonly #ids = new Map<string, number>();
  /** Every token, each followed by a line end; a needle's piece never holds one. */
  #vocabulary = '';
  /** Tokens not yet joined to the vocabulary (joined at once at the next look-up). */
  readonly #pending: string[] = [];
  #vocabularyLength = 0;
  /** Where each token starts in the vocabulary, by token number (ascending). */
  readonly #starts: number[] = [];
  /** Message serials per token number; a serial may stay after its message left. */
  readonly #postings = new PostingLists();
  /** Messages whose body text is not in memory: they may hold any needle. */
  readonly #unindexed = new Set<number>();
  #serialLimit = 0;

  clear(): void {
    this.#ids.clear();
    this.#vocabulary = '';
    this.#pending.length = 0;
    this.#vocabularyLength = 0;
    this.#starts.length = 0;
    this.#postings.clear();
    this.#unindexed.clear();
    this.#serialLimit = 0;
  }

  /** Records that a message's text holds these tokens. */
  add(serial: number, text: string): void {
    if (serial >= this.#serialLimit) this.#serialLimit = serial + 1;
    forEachToken(text, (token) => {
      const id = this.#ids.get(token);
      if (id === undefined) {
        const created = this.#postings.create();
        this.#ids.set(token, created);
        this.#starts.push(this.#vocabularyLength);
        this.#vocabularyLength += token.length + 1;
        this.#pending.push(token);
        this.#postings.push(created, serial);
        return;
      }
      // A message's tokens are added together: a repeat is the posting's last serial.
      if (this.#postings.last(id) !== serial) this.#postings.push(id, serial);
    });
  }

  /** A message whose texts are not all known: always a candidate until they are added. */
  addUnknown(serial: number): void {
    if (serial >= this.#serialLimit) this.#serialLimit = serial + 1;
    this.#unindexed.add(serial);
  }

  /** The rest of a message's text, once: it is then named only by what it holds. */
  addRest(serial: number, text: string): void {
    if (!this.#unindexed.delete(serial)) return;
    this.add(serial, text);
  }

  /** The numbers of the tokens holding a piece. */
  #tokensHolding(piece: string): number[] {
    const found: number[] = [];
    if (this.#pending.length > 0) {
      this.#vocabulary += this.#pending.join('\n') + '\n';
      this.#pending.length = 0;
    }
    const vocabulary = this.#vocabulary;
    let at = vocabulary.indexOf(piece);
    while (at >= 0) {
      // The token whose start is the last one at or before `at`.
      let low = 0;
      let high = this.#starts.length - 1;
      while (low < high) {
        const mid = (low + high + 1) >>> 1;
        if (this.#starts[mid]! <= at) low = mid;
        else high = mid - 1;
      }
      found.push(low);
      const next = this.#starts[low + 1];
      if (next === undefined) break;
      at = vocabulary.indexOf(piece, next);
    }
    return found;
  }

  /**
   * The messages that may hold every needle; nothing when the needles have
   * no letter or digit to look for (every message may then hold them).
   * `knownOnly` is for needles looked for in texts that are always added
   * whole (subject, senders, recipients): a message whose body is not read
   * yet is then named by what it holds, like any other.
   */
  candidates(needles: readonly string[], knownOnly = false): Candidates | undefined {
    const pieces = new Set<string>();
    for (const needle of needles) for (const piece of needle.match(RUN) ?? []) pieces.add(piece);
    if (pieces.size === 0) return undefined;
    const looked = [...pieces].map((piece) => {
      const tokens = this.#tokensHolding(piece);
      let size = 0;
      for (const t of tokens) size += this.#postings.length(t);
      return { tokens, size };
    });
    looked.sort((a, b) => a.size - b.size);
    // A piece far commoner than the rarest one costs more to combine than
    // the full test of the few candidates it would set aside.
    const rarest = looked[0]!.size;
    const used = looked.filter((p) => p.size <= 4 * rarest).slice(0, MAX_PIECES);
    // A serial's mark counts the pieces it holds so far, in order: a serial
    // listed twice under one piece (two of its tokens hold it) counts once.
    const marks = new Uint8Array(this.#serialLimit);
    const all = used.length;
    // The serials that reach the last piece are gathered as they do, so
    // nothing is read in proportion to the number of messages.
    const found: number[] = [];
    used.forEach(({ tokens }, level) => {
      const last = level + 1 === all;
      for (const t of tokens)
        this.#postings.forEach(t, (serial) => {
          if (marks[serial] !== level) return;
          marks[serial] = level + 1;
          if (last) found.push(serial);
        });
    });
    for (const serial of knownOnly ? [] : this.#unindexed) {
      if (marks[serial] === all) continue;
      marks[serial] = all;
      found.push(serial);
    }
    return {
      has: (serial) => marks[serial] === all,
      count: found.length,
      serials: () => found.sort((x, y) => x - y),
    };
  }
}
