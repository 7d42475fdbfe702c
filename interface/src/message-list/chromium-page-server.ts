// Serves the list page (chromium-page.ts, bundled) on loopback for the
// browser test and the page benchmark.

import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { serveFiles, type StaticServer } from '@voldrane/testkit';

/** Bundles the list page and serves it on loopback. */
export async function serveListPage(): Promise<StaticServer> {
  const bundle = await build({
    entryPoints: [fileURLToPath(new URL('./chromium-page.ts', import.meta.url))],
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
    '/list.js': { type: 'text/javascript', body: bundle.outputFiles[0]!.contents },
  });
}
