// Long list work written once and run either at once or a slice at a time:
// the work is a generator that yields now and then (every few hundred
// messages); run in slices, it gives the page back to the event loop as soon
// as a slice has used its time, so a folder of 100,000 messages never holds
// a frame.

export type Sliced<T> = Generator<void, T, void>;

/** How many items a loop handles between two pauses. */
export const SLICE_ITEMS = 500;

/** Runs the work to its end without pausing. */
export function runAtOnce<T>(work: Sliced<T>): T {
  for (;;) {
    const step = work.next();
    if (step.done) return step.value;
  }
}

// Under Node (the tests) an open message port would keep the process alive.
const inNode = !!(globalThis as { process?: { versions?: { node?: string } } }).process?.versions
  ?.node;
let channel: MessageChannel | null = null;
const waiting: (() => void)[] = [];

/**
 * A later task of the event loop. In a page, through a message port: timers
 * that follow one another are held back to 4 ms each.
 */
export function nextTask(): Promise<void> {
  if (inNode || typeof MessageChannel === 'undefined')
    return new Promise((resolve) => setTimeout(resolve, 0));
  if (!channel) {
    channel = new MessageChannel();
    channel.port1.onmessage = () => waiting.shift()?.();
  }
  const port = channel.port2;
  return new Promise((resolve) => {
    waiting.push(resolve);
    port.postMessage(null);
  });
}

/**
 * Runs the work, pausing for the event loop each time a slice has taken
 * `budgetMs`. When `isCurrent` turns false at a pause the work is dropped
 * and the result is null.
 */
export async function runInSlices<T>(
  work: Sliced<T>,
  isCurrent: () => boolean,
  budgetMs = 6,
): Promise<T | null> {
  let started = performance.now();
  for (;;) {
    const step = work.next();
    if (step.done) return step.value;
    if (performance.now() - started < budgetMs) continue;
    await nextTask();
    if (!isCurrent()) {
      work.return(undefined as never);
      return null;
    }
    started = performance.now();
  }
}

/** Generator steps that map a list, pausing every `SLICE_ITEMS` items. */
export function* mapSliced<A, B>(
  items: readonly A[],
  f: (item: A, index: number) => B,
): Sliced<B[]> {
  const out = new Array<B>(items.length);
  for (let i = 0; i < items.length; i += 1) {
    out[i] = f(items[i]!, i);
    if (i % SLICE_ITEMS === SLICE_ITEMS - 1) yield;
  }
  return out;
}

/** Generator steps that keep the items meeting the test, pausing every `SLICE_ITEMS` items. */
export function* filterSliced<A>(items: readonly A[], keep: (item: A) => boolean): Sliced<A[]> {
  const out: A[] = [];
  for (let i = 0; i < items.length; i += 1) {
    if (keep(items[i]!)) out.push(items[i]!);
    if (i % SLICE_ITEMS === SLICE_ITEMS - 1) yield;
  }
  return out;
}

const RUN = 1_000;

/**
 * A stable sort in steps: runs of 1,000 sorted by the engine, then merged
 * pairwise. Gives exactly what a stable `Array.prototype.sort` gives.
 */
export function* sortSliced<A>(items: readonly A[], compare: (a: A, b: A) => number): Sliced<A[]> {
  if (items.length <= RUN) return [...items].sort(compare);
  let from: A[] = [];
  for (let i = 0; i < items.length; i += RUN) {
    const run = items.slice(i, i + RUN).sort(compare);
    for (const item of run) from.push(item);
    yield;
  }
  let to = new Array<A>(items.length);
  for (let width = RUN; width < items.length; width *= 2) {
    let out = 0;
    for (let left = 0; left < items.length; left += 2 * width) {
      const mid = Math.min(left + width, items.length);
      const end = Math.min(left + 2 * width, items.length);
      let i = left;
      let j = mid;
      while (i < mid && j < end) {
        // Ties take the left run first, which keeps the sort stable.
        to[out++] = compare(from[j]!, from[i]!) < 0 ? from[j++]! : from[i++]!;
        if (out % SLICE_ITEMS === 0) yield;
      }
      while (i < mid) to[out++] = from[i++]!;
      while (j < end) to[out++] = from[j++]!;
    }
    [from, to] = [to, from];
    yield;
  }
  return from;
}
