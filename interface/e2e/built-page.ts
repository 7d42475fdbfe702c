// The built interface served to headless Chromium under the window's content
// security policy, and a bridge object like the shell's that forwards agent
// calls to Node: what the page tests share.

import { mkdir, readdir, readFile } from 'node:fs/promises';
import { join, relative } from 'node:path';
import { after, before } from 'node:test';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, serveFiles, tempDir, type StaticServer } from '@voldrane/testkit';
import { buildInterface } from '../build.ts';

const POLICY = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "img-src 'self' data: https:",
  "style-src 'self' 'unsafe-inline'",
  "connect-src 'self'",
  'frame-src http://127.0.0.1:7845',
  "object-src 'none'",
  "base-uri 'none'",
].join('; ');

/** The add-on worker's own policy, as the shell serves it. */
export const ADDON_WORKER_POLICY = "default-src 'none'; script-src 'self' 'unsafe-eval'";

const TYPES: Record<string, string> = {
  html: 'text/html; charset=utf-8',
  js: 'text/javascript',
  mjs: 'text/javascript',
  css: 'text/css',
};

/** Where the screenshots go; looked at by hand after a change of look. */
export const SHOTS = process.env.VOLDRANE_SHOTS_DIR ?? '/tmp/voldrane-interface-shots';

export interface BuiltPage {
  server: StaticServer;
  /** The folder the interface was built into. */
  dir: string;
  stop(): Promise<void>;
}

export interface ExtraFile {
  type: string;
  body: Uint8Array | string;
}

/** The page's own policy, for a test page served beside the built interface. */
export const PAGE_POLICY = POLICY;

/**
 * Builds the interface into a fresh folder and serves it, with any extra files
 * of the test (HTML ones under the page's policy); `stop` removes both.
 */
export async function serveBuiltInterface(
  extra: Record<string, ExtraFile> = {},
): Promise<BuiltPage> {
  const dir = tempDir('voldrane-ui-');
  await buildInterface(dir.path);
  const files: Record<
    string,
    { type: string; body: Uint8Array; headers?: Record<string, string> }
  > = {};
  const walk = async (folder: string): Promise<void> => {
    for (const entry of await readdir(folder, { withFileTypes: true })) {
      const full = join(folder, entry.name);
      if (entry.isDirectory()) await walk(full);
      else {
        const ext = entry.name.split('.').pop() ?? '';
        files[`/${relative(dir.path, full)}`] = {
          type: TYPES[ext] ?? 'application/octet-stream',
          body: await readFile(full),
          ...(ext === 'html' ? { headers: { 'content-security-policy': POLICY } } : {}),
          ...(entry.name === 'addon-worker.js'
            ? { headers: { 'content-security-policy': ADDON_WORKER_POLICY } }
            : {}),
        };
      }
    }
  };
  await walk(dir.path);
  files['/'] = files['/index.html']!;
  for (const [path, file] of Object.entries(extra))
    files[path] = {
      type: file.type,
      body: typeof file.body === 'string' ? new TextEncoder().encode(file.body) : file.body,
      ...(file.type.startsWith('text/html')
        ? { headers: { 'content-security-policy': POLICY } }
        : {}),
    };
  const server = await serveFiles(files);
  return {
    server,
    dir: dir.path,
    stop: async () => {
      await server.stop();
      dir.remove();
    },
  };
}

export interface BuiltInChromium extends BuiltPage {
  browser: Browser;
}

/**
 * The built interface served and a headless Chromium launched, the screenshots folder made;
 * `stop` closes the browser, then the server and its folder.
 */
export async function serveInChromium(
  extra: Record<string, ExtraFile> = {},
): Promise<BuiltInChromium> {
  const built = await serveBuiltInterface(extra);
  let browser: Browser;
  try {
    browser = await launchChromium();
  } catch (error) {
    await built.stop();
    throw error;
  }
  await mkdir(SHOTS, { recursive: true });
  return {
    ...built,
    browser,
    stop: async () => {
      await browser.close();
      await built.stop();
    },
  };
}

/**
 * The built interface in headless Chromium for the tests of the file (or suite)
 * it is called in: started in a `before` hook, stopped in an `after` one,
 * both registered where it is called.
 */
export function chromiumForSuite(
  options: {
    extra?: Record<string, ExtraFile>;
    /** The tests' skip reason: when set, nothing is started. */
    skip?: string | false;
  } = {},
): Readonly<Omit<BuiltInChromium, 'stop'>> {
  let built: BuiltInChromium | undefined;
  before(async () => {
    if (options.skip) return;
    built = await serveInChromium(options.extra);
  });
  after(async () => {
    await built?.stop();
  });
  const started = (): BuiltInChromium => {
    if (!built) throw new Error('the page is not served yet: use it from the tests');
    return built;
  };
  return {
    get browser() {
      return started().browser;
    },
    get server() {
      return started().server;
    },
    get dir() {
      return started().dir;
    },
  };
}

/** Every console error and refused resource of a page. */
export function watchProblems(page: Page): string[] {
  const problems: string[] = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  page.on('pageerror', (error) => problems.push(error.message));
  return problems;
}

/**
 * Records, from now on, each time an element matching the selector comes to show a value of the
 * attribute, so that a notice shown for a few seconds is caught however late a loaded machine's
 * poll would come. `next(value)` waits until that value has shown since the last one taken.
 */
export async function recordShown(
  page: Page,
  selector: string,
  attribute: string,
): Promise<{ next(value: string, timeout?: number): Promise<void> }> {
  const key = `__shown${Math.random().toString(36).slice(2)}`;
  await page.evaluate(
    ({ key, selector, attribute }) => {
      const shown: string[] = [];
      let present = new Set<string>();
      const note = () => {
        const now = new Set<string>();
        for (const element of document.querySelectorAll(selector)) {
          const value = element.getAttribute(attribute);
          if (value !== null) now.add(value);
        }
        for (const value of now) if (!present.has(value)) shown.push(value);
        present = now;
      };
      note();
      new MutationObserver(note).observe(document.documentElement, {
        subtree: true,
        childList: true,
        attributes: true,
      });
      (window as unknown as Record<string, string[]>)[key] = shown;
    },
    { key, selector, attribute },
  );
  return {
    async next(value, timeout = 180_000) {
      await page.waitForFunction(
        ({ key, value }) => {
          const shown = (window as unknown as Record<string, string[]>)[key]!;
          const at = shown.indexOf(value);
          if (at < 0) return false;
          shown.splice(0, at + 1);
          return true;
        },
        { key, value },
        { timeout },
      );
    },
  };
}

export type Agent = (method: string, params: any) => unknown;

/** A maker-account session valid for a day: the sign-in screen lets the application mount. */
export const SIGNED_IN_SESSION = {
  identity: { subject: 'dr.morvan', email: 'cabinet@morvan.example', displayName: 'Dr Morvan' },
  accessTokenRef: 'acces',
  idTokenRef: 'identite',
  expiresAt: Date.now() + 86_400_000,
};

/**
 * What an agent with nothing set up answers the page's own timed work, for the
 * tests that script none of it: a long test on a busy machine lives past the
 * feeds' first refresh, a minute after the start, and a bare null there is an
 * answer no agent gives.
 */
const TIMED_WORK_ANSWERS: Record<string, () => unknown> = { feedRefreshAll: () => [] };

/**
 * Installs a bridge object like the shell's, forwarding commands to Node.
 * Unless `signedIn` is false, a stored maker-account session is answered
 * when the test's agent has none.
 */
export async function withFakeShell(
  page: Page,
  agent: Agent,
  shell: Record<string, unknown> = {},
  options: { signedIn?: boolean } = {},
) {
  const commands: { command: string; args: any }[] = [];
  await page.exposeFunction('__fakeShellInvoke', async (command: string, args: any) => {
    commands.push({ command, args });
    if (
      options.signedIn !== false &&
      command === 'agent_call' &&
      args.method === 'loadZortakSession'
    ) {
      const stored = await Promise.resolve()
        .then(() => agent(args.method, args.params))
        .catch(() => null);
      return { ok: stored ?? SIGNED_IN_SESSION };
    }
    try {
      if (command === 'agent_call') {
        const answer = await agent(args.method, args.params);
        return { ok: answer ?? TIMED_WORK_ANSWERS[args.method]?.() ?? null };
      }
      return { ok: shell[command] ?? null };
    } catch (error) {
      // An agent error goes on with its kind, as the shell passes it; anything else as text.
      const e = error as { kind?: unknown; message?: unknown; details?: unknown };
      if (typeof e?.kind === 'string' && typeof e.message === 'string')
        return {
          error: { kind: e.kind, message: e.message, ...(e.details ? { details: e.details } : {}) },
        };
      return { error: typeof error === 'string' ? error : (error as Error).message };
    }
  });
  await page.addInitScript(() => {
    const listeners = new Map<string, Set<(m: { event: string; payload: unknown }) => void>>();
    const call = (window as any).__fakeShellInvoke;
    const bridge = {
      invoke: async (command: string, args: unknown) => {
        const answer = await call(
          command,
          args instanceof Uint8Array ? { bytes: args.length, body: Array.from(args) } : args,
        );
        if ('error' in answer) throw answer.error;
        return answer.ok;
      },
      event: {
        listen: async (
          event: string,
          handler: (m: { event: string; payload: unknown }) => void,
        ) => {
          if (!listeners.has(event)) listeners.set(event, new Set());
          listeners.get(event)!.add(handler);
          return () => listeners.get(event)?.delete(handler);
        },
      },
    };
    Object.defineProperty(window, '__VOLDRANE__', { value: bridge });
    (window as any).__fakeEmit = (event: string, payload: unknown) => {
      for (const handler of listeners.get(event) ?? []) handler({ event, payload });
    };
  });
  return commands;
}

/**
 * A new page of the built interface in `built`'s Chromium behind a scripted
 * shell (`agent` answers its agent calls, `shell` its own commands), motion
 * reduced, loaded at its start: the page, the problems it reports and the
 * commands it sent.
 */
export async function openScriptedPage(
  built: { browser: Browser; server: { url: string } },
  agent: Agent,
  options: { viewport: { width: number; height: number }; shell?: Record<string, unknown> },
): Promise<{ page: Page; problems: string[]; commands: { command: string; args: any }[] }> {
  const page = await built.browser.newPage({ viewport: options.viewport });
  const problems = watchProblems(page);
  const commands = await withFakeShell(page, agent, options.shell);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto(built.server.url + '/');
  return { page, problems, commands };
}
