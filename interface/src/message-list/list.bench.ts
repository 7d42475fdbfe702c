// Page benchmark in headless Chromium: time from a listMessages answer to
// painted rows (the first page, then the whole folder merged), and frame
// times while scrolling, for folders of 10,000 and 100,000 messages.
// Run: node interface/src/message-list/list.bench.ts

import { launchChromium } from '@voldrane/testkit';
import { serveListPage } from './chromium-page-server.ts';

interface Timings {
  answers: number[];
  paints: number[];
  rows: number[];
}

const server = await serveListPage();
const browser = await launchChromium();
try {
  for (const count of [10_000, 100_000]) {
    for (const threads of [false, true]) {
      const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
      await page.goto(`${server.url}/?count=${count}${threads ? '&threads=1' : ''}`);
      // The first page paints, then the background pages merge and paint again.
      await page.waitForFunction(
        (expected) => {
          const t = (globalThis as unknown as { listTimings: Timings }).listTimings;
          return t.answers.length >= expected;
        },
        Math.ceil((count + 1) / 300) + 1,
        { timeout: 600_000 },
      );
      await page.waitForFunction(
        () => {
          const t = (globalThis as unknown as { listTimings: Timings }).listTimings;
          return t.paints.length > 0 && t.paints.at(-1)! > t.answers.at(-1)!;
        },
        undefined,
        { timeout: 600_000 },
      );
      const timings = await page.evaluate(
        () => (globalThis as unknown as { listTimings: Timings }).listTimings,
      );
      const frames = await page.evaluate(
        () =>
          new Promise<number[]>((resolve) => {
            const list = document.querySelector('[data-role="messages-pane-scroll"]')!;
            const deltas: number[] = [];
            let last = performance.now();
            let n = 0;
            const step = (now: number) => {
              deltas.push(now - last);
              last = now;
              list.scrollTop += 60;
              if (++n < 180) requestAnimationFrame(step);
              else resolve(deltas.slice(2));
            };
            requestAnimationFrame(step);
          }),
      );
      const sorted = [...frames].sort((a, b) => a - b);
      const first = timings.paints[0]! - timings.answers[0]!;
      const whole = timings.paints.at(-1)! - timings.answers.at(-1)!;
      console.log(
        `${count.toLocaleString('en')} messages${threads ? ', conversations' : ''}: ` +
          `first page answer → painted ${first.toFixed(1)} ms (${timings.rows[0]} rows); ` +
          `whole folder answer → painted ${whole.toFixed(1)} ms; ` +
          `scroll frames median ${sorted[Math.floor(sorted.length / 2)]!.toFixed(1)} ms, ` +
          `p95 ${sorted[Math.floor(sorted.length * 0.95)]!.toFixed(1)} ms, max ${sorted.at(-1)!.toFixed(1)} ms`,
      );
      await page.close();
    }
  }
} finally {
  await browser.close();
  await server.stop();
}
