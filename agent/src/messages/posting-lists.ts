// Lists of message serials, one per token of the token index. A large
// mailbox has a hundred thousand tokens or more, most of them in one or two
// messages and a few in nearly every one: a JS array per token costs several
// times its serials. The serials lie instead in pages of 32-bit slots, each
// list a chain of blocks whose sizes double up to a cap. Nothing is copied as
// a list grows, and a list's unused slots are never more than its serials or
// the cap.

/** Slots per page; a block never spans two pages. */
const PAGE_BITS = 16;
const PAGE_SLOTS = 1 << PAGE_BITS;
const PAGE_MASK = PAGE_SLOTS - 1;
/** Serials in one block at most. */
const MAX_BLOCK = 4_096;
/** The end of a chain. */
const NONE = 0xffffffff;

/** A block holds as many serials as its list had before it (one at first), up to the cap. */
const blockSize = (before: number): number => Math.max(1, Math.min(before, MAX_BLOCK));

function grown(array: Uint32Array<ArrayBuffer>, size: number): Uint32Array<ArrayBuffer> {
  if (size <= array.length) return array;
  const bigger = new Uint32Array(Math.max(size, array.length * 2, 1_024));
  bigger.set(array);
  return bigger;
}

export class PostingLists {
  /** Each block: the address of the next block, then its serials. */
  #pages: Uint32Array[] = [];
  /** Slots used in the last page. */
  #used = PAGE_SLOTS;
  /** Per list: its first block, its last block, where its next serial goes, the room left there, and its length. */
  #head = new Uint32Array(0);
  #tail = new Uint32Array(0);
  #next = new Uint32Array(0);
  #room = new Uint32Array(0);
  #count = new Uint32Array(0);
  #lists = 0;

  /** How many lists there are; they are numbered from 0. */
  get size(): number {
    return this.#lists;
  }

  clear(): void {
    this.#pages = [];
    this.#used = PAGE_SLOTS;
    this.#head = new Uint32Array(0);
    this.#tail = new Uint32Array(0);
    this.#next = new Uint32Array(0);
    this.#room = new Uint32Array(0);
    this.#count = new Uint32Array(0);
    this.#lists = 0;
  }

  /** A new empty list; answers its number. */
  create(): number {
    const list = this.#lists++;
    if (list >= this.#head.length) {
      this.#head = grown(this.#head, list + 1);
      this.#tail = grown(this.#tail, list + 1);
      this.#next = grown(this.#next, list + 1);
      this.#room = grown(this.#room, list + 1);
      this.#count = grown(this.#count, list + 1);
    }
    this.#head[list] = NONE;
    this.#tail[list] = NONE;
    this.#room[list] = 0;
    this.#count[list] = 0;
    return list;
  }

  /** How many serials a list holds. */
  length(list: number): number {
    return this.#count[list]!;
  }

  /** A list's last serial; undefined when it is empty. */
  last(list: number): number | undefined {
    if (this.#count[list] === 0) return undefined;
    const at = this.#next[list]! - 1;
    return this.#pages[at >>> PAGE_BITS]![at & PAGE_MASK];
  }

  push(list: number, serial: number): void {
    if (this.#room[list] === 0) {
      const size = blockSize(this.#count[list]!);
      const block = this.#allocate(size + 1);
      this.#pages[block >>> PAGE_BITS]![block & PAGE_MASK] = NONE;
      const tail = this.#tail[list]!;
      if (tail === NONE) this.#head[list] = block;
      else this.#pages[tail >>> PAGE_BITS]![tail & PAGE_MASK] = block;
      this.#tail[list] = block;
      this.#next[list] = block + 1;
      this.#room[list] = size;
    }
    const at = this.#next[list]!;
    this.#pages[at >>> PAGE_BITS]![at & PAGE_MASK] = serial;
    this.#next[list] = at + 1;
    this.#room[list]!--;
    this.#count[list]!++;
  }

  /** Calls `each` with a list's serials in the order they were pushed. */
  forEach(list: number, each: (serial: number) => void): void {
    let left = this.#count[list]!;
    let block = this.#head[list]!;
    let before = 0;
    while (left > 0) {
      const page = this.#pages[block >>> PAGE_BITS]!;
      const start = (block & PAGE_MASK) + 1;
      const n = Math.min(blockSize(before), left);
      for (let i = start; i < start + n; i++) each(page[i]!);
      before += n;
      left -= n;
      block = page[start - 1]!;
    }
  }

  /** The address of `slots` free slots in one page. */
  #allocate(slots: number): number {
    if (this.#used + slots > PAGE_SLOTS) {
      this.#pages.push(new Uint32Array(PAGE_SLOTS));
      this.#used = 0;
    }
    const address = (this.#pages.length - 1) * PAGE_SLOTS + this.#used;
    this.#used += slots;
    return address;
  }
}
