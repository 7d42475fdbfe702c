// Page benchmark in headless Chromium: time from a listMessages answer to
// painted rows (the first page, then the whole folder merged), and frame
// times while scrolling, for folders of 10,000 and 100,000 messages.
// Run: node interface/src/message-list/list.bench.ts [runs] [folder size]

import { readFileSync } from 'node:fs';
import { launchChromium } from '@voldrane/testkit';
import {
  describe,
  measureList,
  measurePlain,
  warmUp,
  type BenchPage,
} from '../../e2e/list-bench-measure.ts';
import { serveListPage } from '../../e2e/list-page-server.ts';

const runs = Number(process.argv[2] ?? '1');
const sizes = process.argv[3] ? [Number(process.argv[3])] : [10_000, 100_000];
const server = await serveListPage();
const browser = await launchChromium();
try {
  // One tab throughout, as the window: plain lines first, then a small folder
  // unmeasured, then the measured folders.
  const tab = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  const page: BenchPage = {
    goto: async (url) => void (await tab.goto(url)),
    // The function travels to the page as its source text.
    evaluate: (fn, arg) => tab.evaluate(fn as never, arg as never),
  };
  console.log(`Chromium, ${await measurePlain(page, server.url)}`);
  await warmUp(page, server.url);
  for (let run = 1; run <= runs; run += 1) {
    for (const count of sizes) {
      for (const threads of [false, true]) {
        const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
        console.log(`Chromium, run ${run}, load ${load}`);
        console.log(describe(await measureList(page, server.url, count, threads)));
      }
    }
  }
} finally {
  await browser.close();
  await server.stop();
}
