// Serves the list page (src/message-list/chromium-page.ts, bundled, with the benchmark's
// listing worker) on loopback for the browser test and the page benchmark.

import { basename } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { serveFiles, type StaticServer } from '@voldrane/testkit';

/** Bundles the list page and serves it on loopback. */
export async function serveListPage(): Promise<StaticServer> {
  const bundle = await build({
    entryPoints: {
      list: fileURLToPath(new URL('../src/message-list/chromium-page.ts', import.meta.url)),
      'agent-worker': fileURLToPath(
        new URL('../src/message-list/bench-agent-worker.ts', import.meta.url),
      ),
    },
    outdir: 'out',
    bundle: true,
    format: 'esm',
    platform: 'browser',
    target: ['es2022'],
    write: false,
    logLevel: 'warning',
  });
  return serveFiles({
    '/': {
      type: 'text/html; charset=utf-8',
      body: '<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Liste</title></head><body><div id="app"></div><script type="module" src="/list.js"></script></body></html>',
    },
    // The floor of the benchmark: the same scrolling over plain lines of text.
    '/plain': {
      type: 'text/html; charset=utf-8',
      body: `<!doctype html><html lang="fr"><head><meta charset="utf-8"><title>Lignes</title></head><body style="margin:0"><ul data-role="messages-pane-scroll" style="block-size:100vh;overflow:auto;margin:0">${Array.from({ length: 700 }, (_, i) => `<li style="block-size:3rem">Ligne ${i + 1} : compte rendu de consultation</li>`).join('')}</ul></body></html>`,
    },
    ...Object.fromEntries(
      bundle.outputFiles.map((file) => [
        `/${basename(file.path)}`,
        { type: 'text/javascript', body: file.contents },
      ]),
    ),
  });
}
