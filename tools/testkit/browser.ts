import { createServer, type IncomingMessage, type ServerResponse } from 'node:http';
import type { Browser, LaunchOptions } from 'playwright-core';

/** Debian's Chromium, driven through playwright-core. */
export const CHROMIUM_PATH = '/usr/bin/chromium';

/** Quiet, offline, sandbox-free flags for a headless test browser. */
export const CHROMIUM_ARGS: readonly string[] = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/**
 * How long a page's actions and waits may take by default: Playwright's own
 * 30 s is too short on a machine running the whole suite beside other work.
 * Its timeout message names what was awaited and what it last saw.
 */
export const PAGE_WAIT_MS = 180_000;

/**
 * Starts headless Chromium; close it with `browser.close()`. Every context
 * (and page) it opens waits up to `PAGE_WAIT_MS` unless a call says otherwise.
 */
export async function launchChromium(options: LaunchOptions = {}): Promise<Browser> {
  // Loaded on demand so that tests without a browser do not pay for it.
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({
    executablePath: CHROMIUM_PATH,
    headless: true,
    ...options,
    args: [...CHROMIUM_ARGS, ...(options.args ?? [])],
  });
  // browser.newPage opens its page through newContext.
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (...args) => {
    const context = await newContext(...args);
    context.setDefaultTimeout(PAGE_WAIT_MS);
    return context;
  };
  return browser;
}

export interface StaticFile {
  type: string;
  body: string | Uint8Array;
  /** Further response headers (a content security policy, say). */
  headers?: Record<string, string>;
}

export interface StaticServer {
  url: string;
  port: number;
  stop: () => Promise<void>;
}

/** Serves fixed files on 127.0.0.1 (a free port); other paths answer 404. */
export async function serveFiles(files: Record<string, StaticFile>): Promise<StaticServer> {
  const server = createServer((req: IncomingMessage, res: ServerResponse) => {
    const path = new URL(req.url ?? '/', 'http://127.0.0.1').pathname;
    const file = Object.hasOwn(files, path) ? files[path] : undefined;
    if (!file || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(404, { 'content-type': 'text/plain; charset=utf-8' }).end('introuvable');
      return;
    }
    res.writeHead(200, { ...file.headers, 'content-type': file.type, 'cache-control': 'no-store' });
    res.end(req.method === 'HEAD' ? undefined : file.body);
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    url: `http://127.0.0.1:${port}`,
    port,
    stop: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      }),
  };
}
