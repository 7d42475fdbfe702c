// Profiles behind the start-up benchmark's figures (startup.webkit.bench.ts):
// a relaunch timeline (processes, shell marks, page marks, the agent's own
// start and first answer), memory at rest per process broken down from
// smaps, the agent's heap as it sees it, and per-frame scrolling figures.
//
// Run inside tools/testkit/session-run:
//   node interface/e2e/startup-profile.webkit.bench.ts [messages] [relaunches]

import { readFileSync, writeFileSync, chmodSync } from 'node:fs';
import { join } from 'node:path';
import { REPO_NODE, startWebKitSession, tempDir } from '@voldrane/testkit';
import { FIRST_ROWS_MARK, MAIL_SCREEN_MARK } from '../src/host/paint-marks.ts';
import { showPlainLines } from './list-bench-measure.ts';
import * as steps from './startup-steps.ts';

const count = Number(process.argv[2] ?? '10000');
const relaunches = Number(process.argv[3] ?? '2');
const doScroll = process.env.PROFILE_SCROLL !== '0';
const doMemory = process.env.PROFILE_MEMORY !== '0';

// The agent's own view: a wrapper runs node with a probe loaded first.
const probeDir = tempDir('voldrane-profile-probe-');
const probeOut = join(probeDir.path, 'agent-probe.jsonl');
const probe = join(probeDir.path, 'probe.mjs');
writeFileSync(
  probe,
  `import { appendFileSync } from 'node:fs';
import v8 from 'node:v8';
const out = ${JSON.stringify(probeOut)};
const put = (o) => { try { appendFileSync(out, JSON.stringify({ pid: process.pid, at: Date.now(), ...o }) + '\\n'); } catch {} };
put({ kind: 'start', origin: performance.timeOrigin, uptimeMs: process.uptime() * 1000 });
const write = process.stdout.write.bind(process.stdout);
let writes = 0;
process.stdout.write = (...a) => { writes += 1; if (writes <= 3) put({ kind: 'stdout', n: writes, len: String(a[0]).length }); return write(...a); };
setInterval(() => {
  const m = process.memoryUsage();
  const h = v8.getHeapStatistics();
  const spaces = Object.fromEntries(v8.getHeapSpaceStatistics().map((s) => [s.space_name, Math.round(s.space_used_size / 1048576)]));
  put({ kind: 'mem', rss: m.rss, heapTotal: m.heapTotal, heapUsed: m.heapUsed, external: m.external, arrayBuffers: m.arrayBuffers, mallocedMemory: h.malloced_memory, peakMalloced: h.peak_malloced_memory, code: h.total_heap_size_executable, spaces });
}, 2000).unref();
`,
);
const wrapper = join(probeDir.path, 'node');
writeFileSync(wrapper, `#!/bin/sh\nexec ${REPO_NODE} --import ${probe} "$@"\n`);
chmodSync(wrapper, 0o755);

const bootWall = () =>
  Date.now() - Number(readFileSync('/proc/uptime', 'utf8').split(' ')[0]) * 1000;

const isAgent = (pid: number) => {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes('agent/src/main.ts');
  } catch {
    return false;
  }
};

/** smaps of one process grouped by kind of mapping, and its biggest mappings. */
function smapsBreakdown(pid: number) {
  const text = readFileSync(`/proc/${pid}/smaps`, 'latin1');
  const kinds = new Map<string, { rss: number; pss: number; anon: number; n: number }>();
  const byName = new Map<string, { rss: number; pss: number; anon: number; n: number }>();
  let name = '';
  let cur: { rss: number; pss: number; anon: number } | null = null;
  const flush = () => {
    if (!cur) return;
    const kind =
      name === '[heap]'
        ? 'heap [brk]'
        : name === ''
          ? 'anonymous (mmap)'
          : name.startsWith('[stack')
            ? 'stacks'
            : /^\/dev\/dri|^\/dev\/nvidia|drm mm|\/i915|amdgpu/.test(name)
              ? 'GPU'
              : /memfd:|^\/dev\/shm|SYSV|\/dev\/zero/.test(name)
                ? 'shm/memfd'
                : /\.so(\.|$)|\/lib\//.test(name)
                  ? 'shared libraries'
                  : name.startsWith('[')
                    ? 'kernel [vdso…]'
                    : 'other files';
    for (const [map, key] of [
      [kinds, kind],
      [byName, name || '(anonymous)'],
    ] as const) {
      const k = map.get(key) ?? { rss: 0, pss: 0, anon: 0, n: 0 };
      k.rss += cur.rss;
      k.pss += cur.pss;
      k.anon += cur.anon;
      k.n += 1;
      map.set(key, k);
    }
  };
  for (const line of text.split('\n')) {
    const head = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (head) {
      flush();
      name = head[1]!.trim();
      cur = { rss: 0, pss: 0, anon: 0 };
      continue;
    }
    const field = /^(Rss|Pss|Anonymous):\s+(\d+) kB/.exec(line);
    if (field && cur) {
      const v = Number(field[2]) / 1024;
      if (field[1] === 'Rss') cur.rss += v;
      else if (field[1] === 'Pss') cur.pss += v;
      else cur.anon += v;
    }
  }
  flush();
  const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'latin1');
  const r = (f: string) =>
    Number(new RegExp(`^${f}:\\s+(\\d+) kB`, 'm').exec(rollup)?.[1] ?? 0) / 1024;
  return {
    rollup: {
      Rss: r('Rss'),
      Pss: r('Pss'),
      Pss_Anon: r('Pss_Anon'),
      Pss_File: r('Pss_File'),
      Pss_Shmem: r('Pss_Shmem'),
      Shared_Clean: r('Shared_Clean'),
      Private_Clean: r('Private_Clean'),
      Private_Dirty: r('Private_Dirty'),
      Anonymous: r('Anonymous'),
      Swap: r('Swap'),
    },
    kinds: [...kinds].sort((a, b) => b[1].rss - a[1].rss),
    top: [...byName].sort((a, b) => b[1].rss - a[1].rss).slice(0, 8),
  };
}

const f1 = (v: number) => v.toFixed(1);

function printMemory(label: string, path: string) {
  console.log(`\n--- memory at rest: ${label} (load ${steps.load()})`);
  let rss = 0;
  let pss = 0;
  for (const p of steps.workstation(path)) {
    let b;
    try {
      b = smapsBreakdown(p.pid);
    } catch {
      continue;
    }
    rss += b.rollup.Rss;
    pss += b.rollup.Pss;
    const ro = b.rollup;
    console.log(
      `${p.name} [${p.pid}]: RSS ${f1(ro.Rss)} MiB, PSS ${f1(ro.Pss)} (anon ${f1(ro.Pss_Anon)}, file ${f1(ro.Pss_File)}, shmem ${f1(ro.Pss_Shmem)}); ` +
        `anonymous ${f1(ro.Anonymous)}, private dirty ${f1(ro.Private_Dirty)}, shared clean ${f1(ro.Shared_Clean)}, private clean ${f1(ro.Private_Clean)}, swap ${f1(ro.Swap)}`,
    );
    console.log(
      '   by kind (RSS/PSS MiB): ' +
        b.kinds.map(([k, v]) => `${k} ${f1(v.rss)}/${f1(v.pss)} (${v.n} maps)`).join('; '),
    );
    console.log(
      '   biggest: ' +
        b.top.map(([k, v]) => `${k.split('/').slice(-2).join('/')} ${f1(v.rss)}`).join('; '),
    );
  }
  console.log(
    `   summed: RSS ${f1(rss)} MiB (${f1((rss * 2 ** 20) / 1e6)} MB), PSS ${f1(pss)} MiB`,
  );
}

function agentProbe(pid?: number) {
  let lines: Record<string, unknown>[] = [];
  try {
    lines = readFileSync(probeOut, 'utf8')
      .trim()
      .split('\n')
      .map((l) => JSON.parse(l));
  } catch {
    /* none */
  }
  return pid === undefined ? lines : lines.filter((l) => l.pid === pid);
}

// ---- set-up: mailbox, Dovecot, display
const bench = await steps.startStartupBench({
  count,
  prefix: 'voldrane-profile-',
  nodeBin: wrapper,
});
const display = bench.display;

/** Launch with a timeline: processes as they appear (from /proc start times), the window mapped. */
async function launch(mark: string, path = bench.home) {
  const launched = Date.now();
  const seen = new Map<string, number>();
  let mapped = NaN;
  let polling = true;
  const poll = (async () => {
    const boot = bootWall();
    while (polling) {
      for (const p of steps.workstation(path)) {
        const key = isAgent(p.pid) ? `agent (${p.name})` : p.name;
        if (!seen.has(key)) seen.set(key, boot + p.start - launched);
      }
      const dpy = display?.display ?? process.env.DISPLAY;
      if (Number.isNaN(mapped) && dpy) {
        try {
          const { execFileSync } = await import('node:child_process');
          const tree = execFileSync('xwininfo', ['-root', '-tree', '-display', dpy], {
            encoding: 'utf8',
          });
          if (/VOLDRANE|voldrane/i.test(tree)) {
            // Mapped and viewable?
            const id = /(0x[0-9a-f]+) "[^"]*(?:VOLDRANE|voldrane)[^"]*"/i.exec(tree)?.[1];
            if (id) {
              const info = execFileSync('xwininfo', ['-id', id, '-display', dpy], {
                encoding: 'utf8',
              });
              if (/Map State: IsViewable/.test(info)) mapped = Date.now() - launched;
            }
          }
        } catch {
          /* not yet */
        }
      }
      await steps.sleep(15);
    }
  })();
  const session = await startWebKitSession({
    binary: steps.binary,
    args: ['--automation'],
    env: bench.envIn(path),
  });
  const driverReady = Date.now() - launched;
  const at = await steps.waitForMark(session, mark, 600_000, 30);
  polling = false;
  await poll;
  const page = await session.run<{
    origin: number;
    marks: [string, number][];
    nav: Record<string, number> | null;
    resources: [string, number, number][];
    nodes: number;
  }>(
    `const n = performance.getEntriesByType('navigation')[0];
     const nav = n ? Object.fromEntries(['fetchStart','responseEnd','domInteractive','domContentLoadedEventStart','domContentLoadedEventEnd','loadEventStart','loadEventEnd'].map((k) => [k, Math.round(n[k])])) : null;
     return {
       origin: performance.timeOrigin,
       marks: performance.getEntriesByType('mark').map((e) => [e.name, Math.round(e.startTime)]),
       nav,
       resources: performance.getEntriesByType('resource').map((e) => [e.name.split('/').pop(), Math.round(e.startTime), Math.round(e.responseEnd)]),
       nodes: document.querySelectorAll('*').length,
     };`,
  );
  return { session, launched, driverReady, at, seen, mapped, page };
}

function printTimeline(label: string, r: Awaited<ReturnType<typeof launch>>, path = bench.home) {
  console.log(
    `\n--- timeline: ${label} (load ${steps.load()}); ms after launch (WebDriver session asked)`,
  );
  const events: [number, string][] = [];
  for (const [name, at] of r.seen) events.push([at, `process ${name} started`]);
  if (!Number.isNaN(r.mapped))
    events.push([r.mapped, 'window mapped (xwininfo IsViewable, 15 ms poll)']);
  events.push([r.driverReady, 'WebDriver session answered']);
  const pageStart = r.page.origin - r.launched;
  events.push([pageStart, 'page timeOrigin (navigation start)']);
  if (r.page.nav)
    for (const [k, v] of Object.entries(r.page.nav))
      if (v > 0) events.push([pageStart + v, `page ${k}`]);
  for (const [name, v] of r.page.marks) events.push([pageStart + v, `page mark ${name}`]);
  for (const [name, s, e] of r.page.resources.slice(0, 12))
    events.push([pageStart + s, `page resource ${name} (to ${Math.round(e - s)} ms later)`]);
  // Shell marks.
  const marks = steps.shellMarks(path);
  const shellStart = r.seen.get('voldrane-deskto') ?? r.seen.get('voldrane-desktop');
  if (!Number.isNaN(marks.construction) && shellStart !== undefined) {
    events.push([shellStart + marks.construction, 'shell mark construction']);
    events.push([shellStart + marks.greffons, 'shell mark greffons']);
    events.push([shellStart + marks.agent, 'shell mark agent lancé']);
  }
  const agent = steps.workstation(path).find((p) => isAgent(p.pid));
  for (const l of agentProbe(agent?.pid).filter((l) => (l.at as number) >= r.launched)) {
    if (l.kind === 'start') {
      events.push([(l.origin as number) - r.launched, 'agent node process origin']);
      events.push([(l.at as number) - r.launched, 'agent probe loaded (before main)']);
    }
    if (l.kind === 'stdout')
      events.push([(l.at as number) - r.launched, `agent stdout write #${l.n} (${l.len} bytes)`]);
  }
  events.push([r.at.wall - r.launched, `first rows painted (${FIRST_ROWS_MARK})`]);
  events.sort((a, b) => a[0] - b[0]);
  for (const [t, what] of events) console.log(`${String(Math.round(t)).padStart(7)}  ${what}`);
  console.log(`   DOM elements at paint: ${r.page.nodes}`);
}

/** In the page: scrolls frame by frame and records what each frame did. */
function profiledScroll(arg: { frames: number; step: number }) {
  return new Promise((resolve) => {
    const list = document.querySelector('[data-role="messages-pane-scroll"]') as HTMLElement;
    // Rows are counted as runs of one.
    const runs = [...list.querySelectorAll('li[data-component="message-row"]')] as HTMLElement[];
    const base = list.getBoundingClientRect().top - list.scrollTop;
    const runTops = runs.map((r) => r.getBoundingClientRect().top - base);
    const runHeights = runs.map((r) => r.getBoundingClientRect().height);
    let mutations = 0;
    let added = 0;
    const observer = new MutationObserver((records) => {
      for (const rec of records) {
        mutations += 1;
        added += rec.addedNodes.length;
      }
    });
    observer.observe(list, { childList: true, subtree: true, attributes: true });
    let scrollEvents = 0;
    const onScroll = () => {
      scrollEvents += 1;
    };
    list.addEventListener('scroll', onScroll, { passive: true });
    const out: {
      interval: number;
      work: number;
      scrollTop: number;
      newRuns: number;
      visibleRuns: number;
      mutations: number;
      added: number;
      scrollEvents: number;
    }[] = [];
    const channel = new MessageChannel();
    let started = 0;
    let previous = 0;
    let n = 0;
    let seenRuns = new Set<number>();
    const visible = () => {
      const top = list.scrollTop;
      const bottom = top + list.clientHeight;
      const set = new Set<number>();
      for (let i = 0; i < runs.length; i += 1)
        if (runTops[i]! + runHeights[i]! > top - 0 && runTops[i]! < bottom) set.add(i);
      return set;
    };
    seenRuns = visible();
    let pending: (typeof out)[number] | null = null;
    // A scroll's event, and the redraw it starts, come with the next frame:
    // what happened since a frame's scroll is counted to it when the next
    // one begins (or when the run ends).
    let counted = { mutations: 0, added: 0, scrollEvents: 0 };
    const settle = () => {
      if (!pending) return;
      pending.mutations = mutations - counted.mutations;
      pending.added = added - counted.added;
      pending.scrollEvents = scrollEvents - counted.scrollEvents;
      counted = { mutations, added, scrollEvents };
    };
    channel.port1.onmessage = () => {
      if (pending) pending.work = performance.now() - started;
      if (n >= arg.frames) {
        settle();
        channel.port1.close();
        observer.disconnect();
        list.removeEventListener('scroll', onScroll);
        resolve({
          frames: out.slice(2),
          rows: list.querySelectorAll('li[data-component="message-row"]').length,
          runs: runs.length,
          nodes: document.querySelectorAll('*').length,
          listNodes: list.querySelectorAll('*').length,
          rowHeight: runHeights[0] ?? 0,
          viewport: list.clientHeight,
        });
      }
    };
    const frame = (now: number) => {
      started = performance.now();
      const interval = previous ? now - previous : 0;
      previous = now;
      settle();
      list.scrollTop += arg.step;
      const vis = visible();
      let fresh = 0;
      for (const i of vis) if (!seenRuns.has(i)) fresh += 1;
      seenRuns = vis;
      pending = {
        interval,
        work: 0,
        scrollTop: list.scrollTop,
        newRuns: fresh,
        visibleRuns: vis.size,
        mutations: 0,
        added: 0,
        scrollEvents: 0,
      };
      out.push(pending);
      channel.port2.postMessage(null);
      if (++n < arg.frames) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

type Frame = {
  interval: number;
  work: number;
  newRuns: number;
  visibleRuns: number;
  mutations: number;
  added: number;
  scrollEvents: number;
};
function printScroll(
  label: string,
  r: {
    frames: Frame[];
    rows: number;
    runs: number;
    nodes: number;
    listNodes: number;
    rowHeight: number;
    viewport: number;
  },
) {
  const late = r.frames.filter((f) => f.interval > 20);
  const onTime = r.frames.filter((f) => f.interval <= 20);
  const avg = (xs: number[]) => (xs.length ? xs.reduce((a, b) => a + b, 0) / xs.length : NaN);
  const q = (xs: number[], p: number) => {
    const s = [...xs].sort((a, b) => a - b);
    return s[Math.min(s.length - 1, Math.floor(s.length * p))] ?? NaN;
  };
  const withNew = r.frames.filter((f) => f.newRuns > 0);
  const without = r.frames.filter((f) => f.newRuns === 0);
  console.log(
    `\n--- scrolling: ${label} (load ${steps.load()}): ${r.rows} rows in ${r.runs} runs in the DOM, ${r.listNodes} list elements, ${r.nodes} page elements; row ${f1(r.rowHeight)} px, viewport ${r.viewport} px`,
  );
  console.log(
    `   late ${late.length} of ${r.frames.length}; work median ${f1(
      q(
        r.frames.map((f) => f.work),
        0.5,
      ),
    )}, p95 ${f1(
      q(
        r.frames.map((f) => f.work),
        0.95,
      ),
    )}, max ${f1(Math.max(...r.frames.map((f) => f.work)))} ms; ` +
      `DOM mutations during scroll ${r.frames.reduce((a, f) => a + f.mutations, 0)}, nodes added ${r.frames.reduce((a, f) => a + f.added, 0)}, scroll events ${r.frames.reduce((a, f) => a + f.scrollEvents, 0)}`,
  );
  console.log(
    `   frames bringing a new run of rows into view: ${withNew.length} (late ${withNew.filter((f) => f.interval > 20).length}; work median ${f1(
      q(
        withNew.map((f) => f.work),
        0.5,
      ),
    )}, p95 ${f1(
      q(
        withNew.map((f) => f.work),
        0.95,
      ),
    )}); ` +
      `frames without: ${without.length} (late ${without.filter((f) => f.interval > 20).length}; work median ${f1(
        q(
          without.map((f) => f.work),
          0.5,
        ),
      )}, p95 ${f1(
        q(
          without.map((f) => f.work),
          0.95,
        ),
      )})`,
  );
  console.log(
    `   late frames: mean work ${f1(avg(late.map((f) => f.work)))} ms, mean interval ${f1(avg(late.map((f) => f.interval)))}; on-time frames: mean work ${f1(avg(onTime.map((f) => f.work)))} ms; visible runs per frame ${f1(avg(r.frames.map((f) => f.visibleRuns)))}`,
  );
  const after = r.frames.filter((_, i) => i > 0 && r.frames[i - 1]!.newRuns > 0);
  const notAfter = r.frames.filter((_, i) => !(i > 0 && r.frames[i - 1]!.newRuns > 0));
  console.log(
    `   frames right after a run entered view: ${after.length} (late ${after.filter((f) => f.interval > 20).length}; work median ${f1(
      q(
        after.map((f) => f.work),
        0.5,
      ),
    )}, p95 ${f1(
      q(
        after.map((f) => f.work),
        0.95,
      ),
    )}, max ${f1(Math.max(...after.map((f) => f.work)))}); ` +
      `other frames: ${notAfter.length} (late ${notAfter.filter((f) => f.interval > 20).length}; work median ${f1(
        q(
          notAfter.map((f) => f.work),
          0.5,
        ),
      )}, p95 ${f1(
        q(
          notAfter.map((f) => f.work),
          0.95,
        ),
      )}, max ${f1(Math.max(...notAfter.map((f) => f.work)))})`,
  );
  console.log(
    '   all frames [interval/work/newRuns]: ' +
      r.frames.map((f) => `${Math.round(f.interval)}/${Math.round(f.work)}/${f.newRuns}`).join(' '),
  );
}

try {
  console.log(`${count.toLocaleString('en')} messages, load ${steps.load()}`);
  const first = await launch(MAIL_SCREEN_MARK);
  printTimeline('first launch, fresh home (account set-up)', first);
  if (doMemory) {
    await steps.quiet(bench.home);
    printMemory('fresh home, account set-up screen (no account)', bench.home);
    const probeNow = agentProbe(steps.workstation(bench.home).find((p) => isAgent(p.pid))?.pid)
      .filter((l) => l.kind === 'mem')
      .at(-1);
    console.log(`   agent's own view: ${JSON.stringify(probeNow)}`);
  }
  await steps.addAccountAndSync(first.session, bench, {
    syncMs: 900_000,
    markMs: 600_000,
    pollMs: 30,
  });
  await first.session.stop();
  for (let run = 1; run <= relaunches; run += 1) {
    const again = await launch(FIRST_ROWS_MARK);
    printTimeline(`relaunch ${run}`, again);
    if (run === relaunches) {
      if (doMemory) {
        const waited = await steps.quiet(bench.home);
        printMemory(
          `inbox open, ${count} messages (quiet after ${Math.round(waited / 1000)} s)`,
          bench.home,
        );
        const agentPid = steps.workstation(bench.home).find((p) => isAgent(p.pid))?.pid;
        const mem = agentProbe(agentPid).filter((l) => l.kind === 'mem');
        console.log(`   agent's own view now: ${JSON.stringify(mem.at(-1))}`);
        const peak = mem.reduce((m, l) => Math.max(m, l.rss as number), 0);
        console.log(`   agent rss peak seen by the probe this launch: ${f1(peak / 2 ** 20)} MiB`);
        const dom = await again.session.run(
          `const list = document.querySelector('[data-role="messages-pane-scroll"]');
           let text = 0; const w = document.createTreeWalker(document, NodeFilter.SHOW_TEXT); while (w.nextNode()) text += w.currentNode.data.length;
           return { elements: document.querySelectorAll('*').length, listElements: list ? list.querySelectorAll('*').length : 0,
             rows: document.querySelectorAll('li[data-component="message-row"]').length,
             htmlChars: document.documentElement.outerHTML.length, textChars: text,
             styleSheets: document.styleSheets.length,
             cssRules: [...document.styleSheets].reduce((n, s) => { try { return n + s.cssRules.length } catch { return n } }, 0),
             iframes: document.querySelectorAll('iframe').length,
             scripts: document.scripts.length };`,
        );
        console.log(`   page: ${JSON.stringify(dom)}`);
      }
      if (doScroll) {
        const scrolled = (await again.session.run(
          `return (${profiledScroll.toString()})(args[0]);`,
          { frames: 180, step: 60 },
        )) as Parameters<typeof printScroll>[1];
        printScroll(`inbox of ${count}, first 180 frames`, scrolled);
        // "show more", then scroll further
        await again.session.run(
          `document.querySelector('[data-action="messageList.showMore"]')?.click();`,
        );
        await steps.sleep(1500);
        const more = (await again.session.run(`return (${profiledScroll.toString()})(args[0]);`, {
          frames: 180,
          step: 60,
        })) as Parameters<typeof printScroll>[1];
        printScroll(`after "show more", 180 frames further`, more);
        // Plain lines of text in the same window, scrolled the same way.
        await again.session.run(`(${showPlainLines.toString()})();`);
        await steps.sleep(500);
        const plain = (await again.session.run(`return (${profiledScroll.toString()})(args[0]);`, {
          frames: 180,
          step: 60,
        })) as Parameters<typeof printScroll>[1];
        printScroll('plain text lines in the same window', plain);
      }
      if (doMemory) {
        // The same window once the page drops its content: what remains is the engine's.
        await again.session.run(
          `document.body.replaceChildren(); for (const s of document.querySelectorAll('style,link')) s.remove();`,
        );
        await steps.sleep(10_000);
        printMemory('same window, page content removed (10 s later)', bench.home);
      }
    }
    await again.session.stop();
  }
} finally {
  await bench.stop();
  probeDir.remove();
}
