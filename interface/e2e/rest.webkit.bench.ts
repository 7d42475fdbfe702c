// The workstation at rest: the real window (WebKitGTK under Xvfb, started
// through WebDriver) over the real local agent and a Dovecot inbox, synced
// once, then relaunched. From the moment its list is shown it measures, from
// /proc and without touching the page:
// - how long the session keeps working before it falls to rest (no more than
//   REST_CPU_MS of processor time summed over all its processes for
//   REST_WINDOW_MS);
// - then, over two minutes with nothing to do, each minute's processor time
//   and wake-ups of each process (its threads' voluntary context switches: each is a sleep
//   ended by a timer, a socket or a signal).
//
// Run inside tools/testkit/session-run (session D-Bus and keyring):
//   node interface/e2e/rest.webkit.bench.ts [messages] [seconds]
// (each of the two spans measured one after the other lasts `seconds`, 60
// unless given).
// With BENCH_FIGURES=file its figures are also appended there, for
// scripts/mail-speed.bench.ts.

import { readdirSync, readFileSync } from 'node:fs';
import { recordFigure, startWebKitSession } from '@voldrane/testkit';
import { FIRST_ROWS_MARK, MAIL_SCREEN_MARK } from '../src/host/paint-marks.ts';
import {
  addAccountAndSync,
  binary,
  load,
  sleep,
  startStartupBench,
  waitForMark,
  workstation,
  type ProcessInfo,
} from './startup-steps.ts';

const count = Number(process.argv[2] ?? '10000');
const seconds = Number(process.argv[3] ?? '60');
/** Rest: the whole session uses no more than this much processor time… */
const REST_CPU_MS = 50;
/** …over this long. */
const REST_WINDOW_MS = 5_000;
const TICK_MS = 1000 / 100;

/** The wake-ups per second measured before the timers followed the page's use. */
const BEFORE: Record<string, number> = { agent: 17, 'web process': 9, 'window process': 5 };

/** A process of the session by its role: the shell's window, its engine's, the agents. */
function role(p: ProcessInfo, all: ProcessInfo[]): string {
  if (p === all[0]) return 'window process';
  if (p.name.startsWith('WebKitWeb')) return 'web process';
  if (p.name.startsWith('WebKitNetwork')) return 'network process';
  // Node names its main thread, so the agents go by their place in the tree.
  const parent = all.find((q) => q.pid === p.ppid);
  if (parent === all[0]) return 'agent';
  if (parent && role(parent, all) === 'agent') return 'PRAVELON';
  return p.name;
}

/** A thread's name, for the breakdown of where the wake-ups come from. */
function threadName(pid: number, tid: string): string {
  try {
    return readFileSync(`/proc/${pid}/task/${tid}/comm`, 'latin1').trim();
  } catch {
    return tid;
  }
}

/** The voluntary context switches of each of the process's threads, by thread id. */
function wakeups(pid: number): Map<string, number> {
  const byThread = new Map<string, number>();
  let tasks: string[] = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return byThread;
  }
  for (const task of tasks) {
    try {
      const status = readFileSync(`/proc/${pid}/task/${task}/status`, 'latin1');
      byThread.set(task, Number(/^voluntary_ctxt_switches:\s+(\d+)/m.exec(status)?.[1] ?? 0));
    } catch {
      // The thread ended meanwhile.
    }
  }
  return byThread;
}

/**
 * The wake-ups between two readings, summed and by thread name (the three
 * busiest): a thread started meanwhile counts all of its own.
 */
function wakeupsBetween(pid: number, start: Map<string, number>, end: Map<string, number>) {
  let sum = 0;
  const byName = new Map<string, number>();
  for (const [tid, count] of end) {
    const delta = count - (start.get(tid) ?? 0);
    sum += delta;
    const name = threadName(pid, tid);
    byName.set(name, (byName.get(name) ?? 0) + delta);
  }
  const busiest = [...byName].sort((a, b) => b[1] - a[1]).slice(0, 3);
  return { sum, busiest };
}

interface Sample {
  at: number;
  parts: Map<number, { role: string; cpu: number; wakeups: Map<string, number> }>;
}

function sample(home: string): Sample {
  const all = workstation(home);
  return {
    at: Date.now(),
    parts: new Map(
      all.map((p) => [p.pid, { role: role(p, all), cpu: p.cpu, wakeups: wakeups(p.pid) }]),
    ),
  };
}

const cpuOf = (s: Sample) => [...s.parts.values()].reduce((sum, p) => sum + p.cpu, 0);

/**
 * From the list shown: the first moment after which the session stays under
 * the rest threshold for the rest window (at most three minutes), and each
 * process's processor time until then.
 */
async function settle(home: string, shownAt: number) {
  const start = sample(home);
  const samples: (Sample & { cpu: number })[] = [];
  while (Date.now() - shownAt < 180_000) {
    const s = sample(home);
    const now = { ...s, cpu: cpuOf(s) };
    samples.push(now);
    const first = samples.find((x) => x.at >= now.at - REST_WINDOW_MS)!;
    if (
      now.at - first.at >= REST_WINDOW_MS - 250 &&
      (now.cpu - first.cpu) * TICK_MS <= REST_CPU_MS
    ) {
      const spent = [...first.parts]
        .map(
          ([pid, p]) =>
            `${p.role} ${(((p.cpu - (start.parts.get(pid)?.cpu ?? 0)) * TICK_MS) / 1000).toFixed(2)} s`,
        )
        .join(', ');
      return { after: first.at - shownAt, spent };
    }
    await sleep(250);
  }
  return null;
}

const bench = await startStartupBench({ count, prefix: 'voldrane-rest-bench-' });
const launch = () =>
  startWebKitSession({ binary, args: ['--automation'], env: bench.envIn(bench.home) });

try {
  console.log(`${count.toLocaleString('en')} messages, load ${load()}`);
  const first = await launch();
  await waitForMark(first, MAIL_SCREEN_MARK);
  await addAccountAndSync(first, bench, { syncMs: 600_000 });
  await first.stop();

  // The relaunch, to the list shown; from then on the page is left alone.
  const again = await launch();
  await waitForMark(again, FIRST_ROWS_MARK);
  const shownAt = Date.now();
  const settled = await settle(bench.home, shownAt);
  console.log(
    settled === null
      ? `after the list is shown: never at rest within 3 minutes (load ${load()})`
      : `after the list is shown: at rest ${(settled.after / 1000).toFixed(1)} s later ` +
          `(rest: ≤ ${REST_CPU_MS} ms of processor time over ${REST_WINDOW_MS / 1000} s, all processes; ` +
          `spent until then: ${settled.spent}) (load ${load()})`,
  );
  recordFigure({
    key: `rest.settle.${count}`,
    value: settled?.after ?? NaN,
    unit: 'ms',
    note: `load ${load().split(' ')[0]}${settled ? `; ${settled.spent}` : ''}`,
  });

  // Two spans one after the other: the first still holds what a start leaves
  // for later (the journal's first sending, the first feed refresh, the
  // shell's first update check); the second is the session left alone.
  for (const [index, label] of ['first', 'second'].entries()) {
    const before = sample(bench.home);
    await sleep(seconds * 1000);
    const after = sample(bench.home);
    const span = (after.at - before.at) / 1000;
    const rows: { role: string; cpu: number; rate: number; threads: string }[] = [];
    for (const [pid, end] of after.parts) {
      const start = before.parts.get(pid);
      if (!start) continue;
      const woken = wakeupsBetween(pid, start.wakeups, end.wakeups);
      rows.push({
        role: end.role,
        cpu: ((end.cpu - start.cpu) * TICK_MS) / 1000,
        rate: woken.sum / span,
        threads: woken.busiest.map(([name, n]) => `${name} ${(n / span).toFixed(1)}`).join(', '),
      });
    }
    const total = rows.reduce((sum, r) => sum + r.cpu, 0);
    console.log(
      `at rest, nothing to do, ${label} ${span.toFixed(0)} s (load ${load()}): ` +
        `processor time summed ${total.toFixed(2)} s`,
    );
    const key = index === 0 ? 'rest' : 'rest.second';
    for (const r of rows) {
      const was = BEFORE[r.role];
      console.log(
        `  ${r.role}: ${r.cpu.toFixed(2)} s of processor time, ${r.rate.toFixed(1)} wake-ups/s` +
          (was === undefined
            ? ''
            : ` (before: ${was}/s, as measured before the timers followed use)`) +
          ` — busiest threads: ${r.threads}`,
      );
      recordFigure({ key: `${key}.cpu.${r.role}.${count}`, value: r.cpu, unit: 's' });
      recordFigure({ key: `${key}.wakeups.${r.role}.${count}`, value: r.rate, unit: '/s' });
    }
    recordFigure({
      key: `${key}.cpu.${count}`,
      value: total,
      unit: 's',
      note: `over ${span.toFixed(0)} s, load ${load().split(' ')[0]}`,
    });
  }
  // Read once the minute is over: a focused text field blinks its caret,
  // which the engine paints however still the rest of the page is.
  const focused = await again
    .run<string>(
      `const e = document.activeElement;
       return e ? e.tagName.toLowerCase() + (e.getAttribute('data-role') ? '[' + e.getAttribute('data-role') + ']' : '') + (e.isContentEditable || /^(input|textarea)$/i.test(e.tagName) ? ' (text, caret shown)' : '') : 'none';`,
    )
    .catch(() => '?');
  console.log(`  focused element during the two spans: ${focused}`);
  console.log(
    '  reference: no other mail program is installed here to measure idle beside it; ' +
      'the wake-ups before are the figures measured before the timers followed use',
  );
  await again.stop();
} finally {
  await bench.stop();
}
