// Start-up of the real workstation window (WebKitGTK under Xvfb, driven by
// WebDriver) over the real local agent and a Dovecot inbox: a first launch
// in a fresh home (to the account set-up screen), then relaunches with the
// synchronised inbox (to its rows). The page sets its own marks when the
// mail screen and the first rows are drawn (performance entries, read
// through WebDriver); the shell's start-up marks come from its log.
//
// After the last relaunch, with the inbox open and the workstation at rest,
// it sums the resident memory of the shell, its web and network processes
// and the agent (read from /proc).
//
// Run inside tools/testkit/session-run (session D-Bus and keyring):
//   node interface/e2e/startup.webkit.bench.ts [relaunches] [messages]
// With BENCH_FIGURES=file its figures are also appended there, for
// scripts/mail-speed.bench.ts.

import { medianAndP95, recordFigure, startWebKitSession, tempDir } from '@voldrane/testkit';
import {
  ACCOUNT_OPENED_MARK,
  ACCOUNTS_READ_MARK,
  FIRST_ROWS_MARK,
  FOLDERS_READ_MARK,
  LISTING_ASKED_MARK,
  LISTING_READ_MARK,
  MAIL_SCREEN_MARK,
} from '../src/host/paint-marks.ts';
import { lateFrames, measurePlainScroll, measureScroll } from './list-bench-measure.ts';
import {
  addAccountAndSync,
  binary,
  largestMappings,
  load,
  memoryOf,
  quiet,
  shellMarks,
  sleep,
  startStartupBench,
  waitForMark,
  workstation,
} from './startup-steps.ts';

const relaunches = Number(process.argv[2] ?? '3');
const count = Number(process.argv[3] ?? '10000');

/**
 * The workstation's memory once it rests: RSS summed, each process's share,
 * and the proportional sum (shared pages counted once).
 */
async function memoryAtRest(path: string) {
  const waited = await quiet(path);
  const parts = workstation(path)
    .map((p) => ({
      pid: p.pid,
      name: p.name,
      rss: memoryOf(p.pid, 'Rss'),
      pss: memoryOf(p.pid, 'Pss'),
    }))
    .filter((p) => p.rss > 0);
  return {
    waited,
    rss: parts.reduce((sum, p) => sum + p.rss, 0),
    pss: parts.reduce((sum, p) => sum + p.pss, 0),
    parts,
  };
}

/**
 * The web process as soon as the list holds the whole folder (its rows say
 * how many there are): set beside its figure at rest, it tells what the
 * engine keeps of the background load's garbage until it rests.
 */
async function webProcessOnceRead(session: { run<T>(script: string): Promise<T> }, path: string) {
  const started = Date.now();
  while (Date.now() - started < 300_000) {
    const size = await session
      .run<string | null>(
        `return document.querySelector('li[data-component="message-row"]')?.getAttribute('aria-setsize') ?? null;`,
      )
      .catch(() => null);
    const web = workstation(path).find((p) => p.name.startsWith('WebKitWeb'));
    if (size === String(count) && web)
      return {
        waited: Date.now() - started,
        rss: memoryOf(web.pid, 'Rss'),
        anon: largestMappings(web.pid).find((m) => m.name === '[anon]')?.rss ?? NaN,
      };
    await sleep(200);
  }
  return null;
}

const bench = await startStartupBench({ count, prefix: 'voldrane-startup-bench-' });
/** Launches the window in `path` (the benchmark's home by default) and waits for `mark`. */
async function launch(mark: string, path = bench.home) {
  const launched = Date.now();
  const session = await startWebKitSession({
    binary,
    args: ['--automation'],
    env: bench.envIn(path),
    // Scrolling 180 frames one by one outlasts the driver's 30 s under load.
    scriptWithinMs: 600_000,
  });
  const driverReady = Date.now() - launched;
  // The shell loads its start page itself, as at every launch: navigating
  // here would throw that load away and time a second one.
  const at = await waitForMark(session, mark);
  const steps = await session.run<string>(
    `return args[0].map((name) => {
       const e = performance.getEntriesByName(name, 'mark')[0];
       return name.replace('voldrane:', '') + ' ' + (e ? Math.round(e.startTime) + ' ms' : '—');
     }).join(', ');`,
    [
      ACCOUNTS_READ_MARK,
      ACCOUNT_OPENED_MARK,
      FOLDERS_READ_MARK,
      LISTING_ASKED_MARK,
      LISTING_READ_MARK,
    ],
  );
  return { session, launched, driverReady, at, steps };
}

const line = (label: string, r: Awaited<ReturnType<typeof launch>>, path = bench.home) => {
  const marks = shellMarks(path);
  return (
    `${label}: launch → painted ${(r.at.wall - r.launched).toFixed(0)} ms ` +
    `(driver and window up ${r.driverReady} ms; page start → painted ${r.at.page.toFixed(0)} ms; ` +
    `page start → ${r.steps}); ` +
    `construction ${marks.construction} ms, greffons ${marks.greffons} ms, agent ${marks.agent} ms`
  );
};

try {
  console.log(`${count.toLocaleString('en')} messages, load ${load()}`);
  // A fresh home: the account set-up screen.
  const first = await launch(MAIL_SCREEN_MARK);
  console.log(line('first launch, fresh home (account set-up shown)', first));
  recordFigure({ key: `window.fresh.${count}`, value: first.at.wall - first.launched, unit: 'ms' });
  // The whole inbox in the cache before the relaunches.
  await addAccountAndSync(first.session, bench, { syncMs: 600_000 });
  await first.session.stop();
  for (let run = 1; run <= relaunches; run += 1) {
    const again = await launch(FIRST_ROWS_MARK);
    const rows = await again.session.run<number>(
      `return document.querySelectorAll('li[data-component="message-row"]').length;`,
    );
    console.log(line(`relaunch ${run} (${rows} rows drawn)`, again));
    recordFigure({
      key: `window.relaunch.${count}.${run}`,
      value: again.at.wall - again.launched,
      unit: 'ms',
    });
    if (run === relaunches) {
      const read = await webProcessOnceRead(again.session, bench.home);
      console.log(
        read
          ? `web process once the whole folder is in the list (${(read.waited / 1000).toFixed(0)} s after the first rows): ` +
              `RSS ${read.rss.toFixed(0)} MiB, [anon] ${read.anon.toFixed(0)} MiB`
          : 'the list never held the whole folder within 5 minutes',
      );
      const rest = await memoryAtRest(bench.home);
      console.log(
        `at rest with the inbox open (quiet after ${(rest.waited / 1000).toFixed(0)} s): ` +
          `RSS summed ${rest.rss.toFixed(0)} MiB, PSS summed ${rest.pss.toFixed(0)} MiB (` +
          rest.parts.map((p) => `${p.name} ${p.rss.toFixed(0)}`).join(', ') +
          ')',
      );
      for (const p of rest.parts.filter((p) => p.name.startsWith('WebKitWeb')))
        console.log(
          `  ${p.name} by mapping: ` +
            largestMappings(p.pid)
              .map((m) => `${m.name} ${m.rss.toFixed(0)}`)
              .join(', '),
        );
      recordFigure({
        key: `window.rest.${count}`,
        value: (rest.rss * 2 ** 20) / 1e6,
        unit: 'MB',
        note: rest.parts.map((p) => `${p.name} ${((p.rss * 2 ** 20) / 1e6).toFixed(0)}`).join(', '),
      });
      recordFigure({
        key: `window.rest.pss.${count}`,
        value: (rest.pss * 2 ** 20) / 1e6,
        unit: 'MB',
      });
      // A first page of 500 asked from the page itself: through the shell
      // to the agent and back, parsed, against the agent's own time (the
      // first-sync benchmark's listMessages figure).
      const listed = await again.session.run<{ times: number[]; bytes: number }>(
        `const times = [];
         let bytes = 0;
         for (let i = 0; i < 15; i += 1) {
           const started = performance.now();
           const rows = await window.__VOLDRANE__.invoke('agent_call', {
             method: 'listMessages',
             params: { accountId: 'account_morvan', folder: 'INBOX', options: { limit: 500 } },
           });
           times.push(performance.now() - started);
           bytes = JSON.stringify(rows).length;
         }
         return { times, bytes };`,
      );
      const page500 = medianAndP95(listed.times);
      console.log(
        `listMessages 500 rows asked by the page: median ${page500.median.toFixed(1)} ms, ` +
          `p95 ${page500.p95.toFixed(1)} ms, ${(listed.bytes / 1000).toFixed(0)} kB of JSON`,
      );
      recordFigure({
        key: `window.list500.${count}`,
        value: page500.median,
        unit: 'ms',
        note: `p95 ${page500.p95.toFixed(1)} ms, ${(listed.bytes / 1000).toFixed(0)} kB`,
      });
      // Scrolling the inbox in the window, its whole folder loaded.
      const scrolled = await measureScroll({
        evaluate: (fn, arg) => again.session.run(`return (${fn.toString()})(args[0]);`, arg),
      });
      const { late, of } = lateFrames(scrolled);
      console.log(`scrolling the inbox of ${count.toLocaleString('en')}: ${scrolled.text}`);
      recordFigure({
        key: `window.scroll.late.${count}`,
        value: late,
        unit: 'frames',
        note: `of ${of}`,
      });
      // The same scrolling over plain lines of text in the same window: the
      // engine's and the display's own share, at this moment of the machine.
      const plain = await measurePlainScroll({
        evaluate: (fn, arg) => again.session.run(`return (${fn.toString()})(args[0]);`, arg),
      });
      console.log(`scrolling plain text in the same window: ${plain.text}`);
      recordFigure({
        key: `window.scroll.late.plain.${count}`,
        value: plain.late,
        unit: 'frames',
        note: `of ${plain.of}`,
      });
    }
    await again.session.stop();
  }
  // Another fresh home on the same display and session: what a fresh home
  // costs, apart from the display's and the session's own first use.
  const other = tempDir('voldrane-startup-bench-home-');
  try {
    const fresh = await launch(MAIL_SCREEN_MARK, other.path);
    console.log(line('second fresh home, same display', fresh, other.path));
    await fresh.session.stop();
  } finally {
    other.remove();
  }
} finally {
  await bench.stop();
}
