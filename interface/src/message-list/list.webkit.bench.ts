// The page benchmark of the list in the real workstation window: the shell
// (WebKitGTK, under Xvfb unless a display is set, driven by WebDriver) loads
// the same list page as the Chromium benchmark from a loopback server, so
// both engines run the same page, the same listing worker and the same
// measurements. Needs the shell built (build/shell/voldrane-desktop, or the
// build folder named by VOLDRANE_BUILD_DIR).
// Run: node interface/src/message-list/list.webkit.bench.ts [runs] [folder size]
// With BENCH_FIGURES=file its figures are also appended there, for
// scripts/mail-speed.bench.ts.

import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { builtProgram, recordFigure, startShellWindow } from '@voldrane/testkit';
import {
  describe,
  lateFrames,
  measureList,
  measurePlain,
  warmUp,
  type BenchPage,
} from './bench-measure.ts';
import { serveListPage } from './chromium-page-server.ts';

const root = fileURLToPath(new URL('../../..', import.meta.url));
const binary = builtProgram('shell/voldrane-desktop');
if (!existsSync(binary)) throw new Error(`no ${binary}: build the shell first`);

const runs = Number(process.argv[2] ?? '1');
const sizes = process.argv[3] ? [Number(process.argv[3])] : [10_000, 100_000];
const server = await serveListPage();
const shell = await startShellWindow({
  binary,
  homePrefix: 'voldrane-list-bench-',
  // The window's own interface is not measured here: a stand-in agent is enough.
  agent: join(root, 'interface/e2e/scripted-agent.mjs'),
  open: false,
});
const { session } = shell;
const page: BenchPage = {
  goto: (url) => session.navigate(url),
  // The function travels to the page as its source text.
  evaluate: (fn, arg) => session.run(`return (${fn.toString()})(args[0]);`, arg),
};
try {
  console.log(`WebKitGTK window, ${await measurePlain(page, server.url)}`);
  await warmUp(page, server.url);
  for (let run = 1; run <= runs; run += 1) {
    for (const count of sizes) {
      for (const threads of [false, true]) {
        const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
        console.log(`WebKitGTK window, run ${run}, load ${load}`);
        const figures = await measureList(page, server.url, count, threads);
        console.log(describe(figures));
        const kind = `${count}${threads ? '.threads' : ''}`;
        const { late, of } = lateFrames(figures);
        recordFigure({ key: `list.late.${kind}`, value: late, unit: 'frames', note: `of ${of}` });
        recordFigure({ key: `list.firstPaint.${kind}`, value: figures.firstPage, unit: 'ms' });
      }
    }
  }
} finally {
  await shell.stop();
  await server.stop();
}
