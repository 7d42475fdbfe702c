// The reading pane's benchmark in the real workstation window (WebKitGTK,
// under Xvfb unless a display is set, driven by WebDriver), over a stand-in
// agent that answers at once: the painted body of
// a 300 KB HTML newsletter, from the getMessage answer and from the click,
// beside the same message in text mode; and a
// 30-page PDF preview (time, peak memory of the web process) beside poppler's
// pdftoppm at the same scale (108 dpi is 1.5 × 72). Needs the shell built
// (build/shell/voldrane-desktop, or the build folder named by VOLDRANE_BUILD_DIR).
// Run inside tools/testkit/session-run:
//   node interface/src/reading/reading.webkit.bench.ts [runs]

import { existsSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { builtProgram, startShellWindow, tempDir, waitFor } from '@voldrane/testkit';
import { python } from '../mail/testing/python.ts';
import { makeReadingFixtures } from '../../e2e/reading-fixtures.ts';

const here = fileURLToPath(new URL('.', import.meta.url));
const binary = builtProgram('shell/voldrane-desktop');
if (!existsSync(binary)) throw new Error(`no ${binary}: build the shell first`);
const runs = Number(process.argv[2] ?? '3');

/** A newsletter of about 300 KB: tables of articles with remote pictures and tracked links. */
function newsletter(): string {
  const parts = [
    '<html><head><style>td{padding:8px;font:14px sans-serif}</style></head><body><table width="640">',
  ];
  for (let i = 0; parts.join('').length < 300_000; i += 1)
    parts.push(
      `<tr><td><img src="https://cdn.reseau.example/a${i}.jpg" width="120" height="80" alt="Article ${i}"></td>` +
        `<td><h3>Article ${i} : recommandations</h3><p>${'Texte de la lettre du réseau de santé. '.repeat(6)}</p>` +
        `<a href="https://reseau.example/a/${i}?utm_source=lettre&amp;utm_medium=mail">Lire la suite</a></td></tr>`,
    );
  parts.push(
    '<img src="https://stats.example/open.gif" width="1" height="1"></table></body></html>',
  );
  return parts.join('');
}

/** The window's web processes (they share the shell's home). */
function webProcesses(home: string): string[] {
  return readdirSync('/proc')
    .filter((p) => /^\d+$/.test(p))
    .filter((pid) => {
      try {
        return (
          readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces') &&
          readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`)
        );
      } catch {
        return false; // The process ended meanwhile.
      }
    });
}

/** The largest of one memory line (VmRSS now, VmHWM the peak) over the web processes, in KiB. */
function webProcessKiB(home: string, line: 'VmRSS' | 'VmHWM'): number {
  let most = 0;
  for (const pid of webProcesses(home)) {
    try {
      const found = new RegExp(`${line}:\\s+(\\d+)`).exec(
        readFileSync(`/proc/${pid}/status`, 'utf8'),
      );
      most = Math.max(most, Number(found?.[1] ?? 0));
    } catch {
      // The process ended meanwhile.
    }
  }
  return most;
}

/** Starts the peak afresh from what is resident now (the kernel's "clear_refs 5"). */
function resetWebProcessPeaks(home: string): void {
  for (const pid of webProcesses(home)) {
    try {
      writeFileSync(`/proc/${pid}/clear_refs`, '5');
    } catch {
      // The process ended meanwhile.
    }
  }
}

const median = (values: number[]) =>
  [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

const files = tempDir('voldrane-reading-bench-');
const fixtures = await makeReadingFixtures();
const htmlFile = join(files.path, 'lettre.html');
const pdfFile = join(files.path, 'cr.pdf');
writeFileSync(htmlFile, newsletter());
writeFileSync(pdfFile, fixtures.pdf31);

interface Opening {
  /** From the click on the row. */
  click: number;
  /** From the stand-in agent writing its getMessage answer. */
  answer: number;
}

async function measure(
  plainText: boolean,
): Promise<{ bodies: Opening[]; pdf: number; peakKiB: number; idleKiB: number }> {
  const shell = await startShellWindow({
    binary,
    homePrefix: 'voldrane-reading-bench-',
    agent: join(here, 'bench-reading-agent.mjs'),
    env: { VOLDRANE_BENCH_HTML: htmlFile, VOLDRANE_BENCH_PDF: pdfFile },
  });
  const { session } = shell;
  try {
    await waitFor(
      session,
      `document.querySelectorAll('li[data-component="message-row"]').length === 2`,
      60_000,
    );
    if (plainText)
      await session.run(
        `return window.__VOLDRANE__.invoke('agent_call', { method: 'saveSettings', params: { settings: { language: { locale: 'fr' }, security: { plainTextOnly: true } } } });`,
      );
    const bodies: Opening[] = [];
    for (let run = 0; run < runs; run += 1) {
      for (const id of ['pdf', 'news']) {
        const painted =
          id === 'news'
            ? plainText
              ? `document.querySelector('[data-component="reading-pane"][data-message-id="news"] [data-role="message-text-body"]')`
              : `document.querySelector('[data-component="reading-pane"][data-message-id="news"] iframe[data-role="message-html-body"]')?.contentDocument?.readyState === 'complete' && document.querySelector('[data-component="reading-pane"][data-message-id="news"] iframe').contentDocument.body?.childElementCount > 0`
            : `document.querySelector('[data-component="reading-pane"][data-message-id="pdf"] [data-role="message-text-body"]')`;
        // Painted, as times of the wall clock the stand-in agent stamps its answers with.
        const shown = await session.run<{ clicked: number; painted: number }>(
          `const clicked = performance.timeOrigin + performance.now();
           document.querySelector('li[data-component="message-row"][data-message-id="' + args[0] + '"] [data-role="subject"]').click();
           return await new Promise((done) => {
             const tick = () => (${painted}) ? requestAnimationFrame(() => done({ clicked, painted: performance.timeOrigin + performance.now() })) : setTimeout(tick, 2);
             tick();
           });`,
          id,
        );
        const answered = await session.run<number>(
          `return await window.__VOLDRANE__.invoke('agent_call', { method: 'benchAnsweredAt', params: { messageId: args[0] } }, {});`,
          id,
        );
        if (id === 'news')
          bodies.push({
            click: shown.painted - shown.clicked,
            answer: shown.painted - answered,
          });
      }
    }
    // The PDF preview, on the message that carries it.
    await session.run(
      `document.querySelector('li[data-component="message-row"][data-message-id="pdf"] [data-role="subject"]').click();`,
    );
    await waitFor(
      session,
      `document.querySelector('[data-role="dock-tabs"] [data-dock-tab="attachments"]')`,
    );
    await session.run(
      `document.querySelector('[data-role="dock-tabs"] [data-dock-tab="attachments"]').click();`,
    );
    await waitFor(session, `document.querySelector('[data-action="attachment.preview"]')`);
    resetWebProcessPeaks(shell.home);
    const idleKiB = webProcessKiB(shell.home, 'VmRSS');
    const started = Date.now();
    await session.run(`document.querySelector('[data-action="attachment.preview"]').click();`);
    await waitFor(
      session,
      `document.querySelectorAll('[data-role="preview-pages"] img').length === 30`,
      120_000,
    );
    const pdf = Date.now() - started;
    return { bodies, pdf, peakKiB: webProcessKiB(shell.home, 'VmHWM'), idleKiB };
  } finally {
    await shell.stop();
  }
}

try {
  const html = await measure(false);
  const text = await measure(true);
  const poppler = python<{ ms: number; kib: number }>(
    [
      'import json, resource, subprocess, sys, tempfile, time',
      'out = tempfile.mkdtemp()',
      't = time.monotonic()',
      'subprocess.run(["pdftoppm", "-r", "108", "-png", "-f", "1", "-l", "30", sys.argv[1] if len(sys.argv) > 1 else json.load(sys.stdin), out + "/p"], check=True)',
      'print(json.dumps({"ms": (time.monotonic() - t) * 1000, "kib": resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss}))',
    ].join('\n'),
    pdfFile,
  );
  const kb = Math.round(readFileSync(htmlFile).length / 1024);
  console.log(`Reading pane, WebKitGTK window, ${runs} runs, stand-in agent answering at once`);
  const figures = (openings: Opening[], which: keyof Opening) =>
    `${median(openings.map((o) => o[which])).toFixed(0)} ms (median of ${openings.map((o) => o[which].toFixed(0)).join(', ')})`;
  console.log(`  newsletter ${kb} KB, getMessage answer to painted body:`);
  console.log(`    HTML ${figures(html.bodies, 'answer')}`);
  console.log(`    text mode ${figures(text.bodies, 'answer')}`);
  console.log(`  the same from the click on the row (the round trip through the shell included):`);
  console.log(`    HTML ${figures(html.bodies, 'click')}`);
  console.log(`    text mode ${figures(text.bodies, 'click')}`);
  console.log(
    `  PDF preview, 30 of 31 pages at scale 1.5: ${html.pdf} ms, web process peak ${(html.peakKiB / 1024).toFixed(0)} MiB (resident before the preview ${(html.idleKiB / 1024).toFixed(0)} MiB)`,
  );
  console.log(
    `  pdftoppm -r 108, the same 30 pages: ${poppler.ms.toFixed(0)} ms, peak ${(poppler.kib / 1024).toFixed(0)} MiB`,
  );
} finally {
  files.remove();
}
