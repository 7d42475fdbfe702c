// The measurements of the list page benchmark, the same in every engine:
// the page (src/message-list/chromium-page.ts, ?agent=worker) records when each listing
// answer arrives and when the frame drawing its rows is done; here we wait
// for the whole folder, then scroll frame by frame and press "show more".

import { recordFigure } from '@voldrane/testkit';
import type { Timings } from '../src/message-list/chromium-page.ts';

/** What the benchmark needs of a page, whatever drives it. */
export interface BenchPage {
  goto(url: string): Promise<void>;
  /** Runs `fn(arg)` in the page (the function travels as its source text). */
  evaluate<T, A>(fn: (arg: A) => T | Promise<T>, arg: A): Promise<T>;
}

interface Frames {
  /** Time between successive frame starts. */
  intervals: number[];
  /** Main-thread time of each frame: from its start until it is drawn. */
  work: number[];
}

export interface Figures {
  count: number;
  threads: boolean;
  firstPage: number;
  firstRows: number;
  wholeFolder: number;
  mergeLongestFrame: number;
  mergeLongRecompute: number;
  scroll: Frames;
  showMore: number;
  scrollMore: Frames;
}

function pageTimings(): Timings {
  return (globalThis as unknown as { listTimings: Timings }).listTimings;
}

/** In the page: true once every page of the folder answered and was drawn. */
function wholeFolderDrawn(expected: number): boolean {
  const t = (globalThis as unknown as { listTimings: Timings }).listTimings;
  return (
    !!t &&
    t.answers.length >= expected &&
    t.paints.length > 0 &&
    t.paints[t.paints.length - 1]! > t.answers[t.answers.length - 1]!
  );
}

/** In the page: scrolls the list by `step` pixels a frame for `frames` frames. */
function scrollFrames(arg: { frames: number; step: number }): Promise<Frames> {
  return new Promise((resolve) => {
    const list = document.querySelector('[data-role="messages-pane-scroll"]')!;
    const channel = new MessageChannel();
    const intervals: number[] = [];
    const work: number[] = [];
    let started = 0;
    let previous = 0;
    let n = 0;
    channel.port1.onmessage = () => {
      work.push(performance.now() - started);
      if (n >= arg.frames) {
        channel.port1.close();
        // The first frames include the benchmark's own start.
        resolve({ intervals: intervals.slice(2), work: work.slice(2) });
      }
    };
    const frame = (now: number) => {
      started = performance.now();
      if (previous) intervals.push(now - previous);
      previous = now;
      list.scrollTop += arg.step;
      channel.port2.postMessage(null);
      if (++n < arg.frames) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

/**
 * In the page: presses "show more" and resolves with the time until the
 * longer list is drawn (its scroll box grows: the list draws only the rows
 * near view, so their count need not change).
 */
function showMore(): Promise<number> {
  return new Promise((resolve) => {
    const button = document.querySelector<HTMLElement>('[data-action="messageList.showMore"]');
    const list = document.querySelector('[data-role="messages-pane-scroll"]');
    if (!button || !list) return resolve(Number.NaN);
    const before = list.scrollHeight;
    const started = performance.now();
    button.click();
    const channel = new MessageChannel();
    const check = () => {
      if (list.scrollHeight > before) {
        requestAnimationFrame(() => {
          channel.port1.onmessage = () => resolve(performance.now() - started);
          channel.port2.postMessage(null);
        });
      } else requestAnimationFrame(check);
    };
    check();
  });
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Loads a small folder once, unmeasured: the engine's first page of the
 * session pays for starting up (code compiled, locale data loaded), which
 * the interface has long paid when a user opens a folder.
 */
export async function warmUp(page: BenchPage, base: string): Promise<void> {
  await page.goto(`${base}/?agent=worker&virtual=1&count=600`);
  const until = Date.now() + 60_000;
  while (!(await page.evaluate(wholeFolderDrawn, 4)) && Date.now() < until) await sleep(100);
}

/** Loads the list of `count` messages and measures it. */
export async function measureList(
  page: BenchPage,
  base: string,
  count: number,
  threads: boolean,
): Promise<Figures> {
  await page.goto(`${base}/?agent=worker&virtual=1&count=${count}${threads ? '&threads=1' : ''}`);
  // The first page, then the whole folder in pages of 300.
  const expected = Math.ceil((count + 1) / 300) + 1;
  const until = Date.now() + 600_000;
  while (!(await page.evaluate(wholeFolderDrawn, expected))) {
    if (Date.now() > until) throw new Error(`the folder of ${count} never finished loading`);
    await sleep(100);
  }
  await sleep(500);
  const t = await page.evaluate(pageTimings, null);
  const scroll = await page.evaluate(scrollFrames, { frames: 180, step: 60 });
  const more = await page.evaluate(showMore, null);
  const scrollMore = await page.evaluate(scrollFrames, { frames: 180, step: 60 });
  const lastAnswer = t.answers.at(-1)!;
  // Frames from the first answer until the whole folder is drawn.
  const merging = t.frames.filter((f) => f <= t.paints.at(-1)!);
  return {
    count,
    threads,
    firstPage: t.paints[0]! - t.answers[0]!,
    firstRows: t.rows[0]!,
    wholeFolder: t.paints.at(-1)! - lastAnswer,
    mergeLongestFrame: Math.max(0, ...merging.slice(1).map((f, i) => f - merging[i]!)),
    mergeLongRecompute: Math.max(0, ...t.recomputes.map(([ms]) => ms)),
    scroll,
    showMore: more,
    scrollMore,
  };
}

/** The same scrolling over plain lines of text: what the engine and display cost alone. */
export async function measurePlain(page: BenchPage, base: string): Promise<string> {
  await page.goto(`${base}/plain`);
  await sleep(500);
  const frames = await page.evaluate(scrollFrames, { frames: 180, step: 60 });
  recordFigure({
    key: 'list.late.plain',
    value: dropped(frames),
    unit: 'frames',
    note: `of ${frames.intervals.length}`,
  });
  return (
    `plain page, scroll 700 lines: frame work ${stats(frames.work)}; ` +
    `frame intervals ${stats(frames.intervals)}; ${dropped(frames)} late of ${frames.intervals.length}`
  );
}

function stats(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))]!;
  return `median ${at(0.5).toFixed(1)}, p95 ${at(0.95).toFixed(1)}, max ${sorted.at(-1)!.toFixed(1)} ms`;
}

/** Frames that came later than one display refresh after the one before. */
const dropped = (frames: Frames) => frames.intervals.filter((i) => i > 20).length;

/**
 * Scrolling a list already drawn (the workstation's own, in its window):
 * 180 frames down, "show more", 180 frames more; the late frames of both.
 */
export async function measureScroll(
  page: Pick<BenchPage, 'evaluate'>,
): Promise<{ scroll: Frames; scrollMore: Frames; showMore: number; text: string }> {
  const scroll = await page.evaluate(scrollFrames, { frames: 180, step: 60 });
  const more = await page.evaluate(showMore, null);
  const scrollMore = await page.evaluate(scrollFrames, { frames: 180, step: 60 });
  const text =
    `scroll 200 rows: frame work ${stats(scroll.work)}; frame intervals ${stats(scroll.intervals)}; ` +
    `${dropped(scroll)} late of ${scroll.intervals.length}; show more → painted ${more.toFixed(1)} ms; ` +
    `scroll further: frame work ${stats(scrollMore.work)}; frame intervals ${stats(scrollMore.intervals)}; ` +
    `${dropped(scrollMore)} late of ${scrollMore.intervals.length}`;
  return { scroll, scrollMore, showMore: more, text };
}

/**
 * In the page: hides the page's own content and shows 700 plain lines of
 * text in a scrolling box named as the list is, so the same scrolling
 * measures what the engine and the display cost alone in that window.
 */
export function showPlainLines(): void {
  for (const element of document.querySelectorAll('[data-role="messages-pane-scroll"]'))
    element.removeAttribute('data-role');
  for (const child of document.body.children) (child as HTMLElement).style.display = 'none';
  const box = document.createElement('div');
  box.setAttribute('data-role', 'messages-pane-scroll');
  box.style.cssText = 'position:fixed;inset:0;overflow:auto;font:14px sans-serif';
  box.innerHTML = Array.from(
    { length: 700 },
    (_, i) =>
      `<p style="margin:0;block-size:50px">Ligne ${i + 1} d’un texte simple, sans mise en forme.</p>`,
  ).join('');
  document.body.append(box);
}

/** Scrolls whatever `showPlainLines` put in the page; its late frames. */
export async function measurePlainScroll(
  page: Pick<BenchPage, 'evaluate'>,
): Promise<{ late: number; of: number; text: string }> {
  await page.evaluate(showPlainLines, null);
  await sleep(500);
  const frames = await page.evaluate(scrollFrames, { frames: 180, step: 60 });
  return {
    late: dropped(frames),
    of: frames.intervals.length,
    text: `frame work ${stats(frames.work)}; frame intervals ${stats(frames.intervals)}; ${dropped(frames)} late of ${frames.intervals.length}`,
  };
}

/** Late frames over both scrolls, and how many frames were timed. */
export function lateFrames(f: Pick<Figures, 'scroll' | 'scrollMore'>): {
  late: number;
  of: number;
} {
  return {
    late: dropped(f.scroll) + dropped(f.scrollMore),
    of: f.scroll.intervals.length + f.scrollMore.intervals.length,
  };
}

/** The figures as printed lines. */
export function describe(f: Figures): string {
  const name = `${f.count.toLocaleString('en')} messages${f.threads ? ', conversations' : ''}`;
  return [
    `${name}:`,
    `  first page answer → painted ${f.firstPage.toFixed(1)} ms (${f.firstRows} rows)`,
    `  whole folder answer → painted ${f.wholeFolder.toFixed(1)} ms; ` +
      `longest frame while loading ${f.mergeLongestFrame.toFixed(1)} ms; ` +
      `longest recomputation (pauses included) ${f.mergeLongRecompute.toFixed(1)} ms`,
    `  scroll 200 rows: frame work ${stats(f.scroll.work)}; ` +
      `frame intervals ${stats(f.scroll.intervals)}; ${dropped(f.scroll)} late of ${f.scroll.intervals.length}`,
    `  show more → painted ${f.showMore.toFixed(1)} ms`,
    `  scroll 700 rows: frame work ${stats(f.scrollMore.work)}; ` +
      `frame intervals ${stats(f.scrollMore.intervals)}; ${dropped(f.scrollMore)} late of ${f.scrollMore.intervals.length}`,
  ].join('\n');
}
