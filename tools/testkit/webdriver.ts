import { appendFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { driverState, programAccount } from './driver-watch.ts';
import { startServer, type RunningServer } from './server.ts';

export interface BrowserSession {
  /** Loads an address in the program's web view. */
  navigate: (url: string) => Promise<void>;
  /**
   * Runs `body` in the page as the body of an async function and returns what
   * it resolves with; the extra arguments arrive as `args`. A rejection comes
   * back as an Error.
   */
  run: <T = unknown>(body: string, ...args: unknown[]) => Promise<T>;
  title: () => Promise<string>;
  /** A PNG of the program's web view. */
  screenshot: () => Promise<Buffer>;
  /** The driver's and the program's output, for a failure message. */
  output: () => string;
  /**
   * Performs WebDriver input actions (real key and pointer events through the
   * engine); an `origin` of {css} is replaced by that element's reference.
   */
  actions: (sources: unknown[]) => Promise<void>;
  /**
   * Makes later `run` and `actions` calls speak to the frame the selector finds
   * in the current browsing context, or to the top page again with null.
   */
  frame: (css: string | null) => Promise<void>;
  stop: () => Promise<void>;
}

export interface WebKitProgram {
  /** A WebKitGTK program that allows automation when given `args`. */
  binary: string;
  args?: string[];
  env?: NodeJS.ProcessEnv;
  /**
   * Server certificates the engine accepts for their host, as if a known
   * authority had issued them (a test server's own certificate, PEM file).
   */
  certificates?: { host: string; certificateFile: string }[];
  /**
   * How long a session may take to open before the start is given up and
   * fails with what the program was doing.
   */
  openWithinMs?: number;
  /**
   * How long one `run` may take before the driver gives it up (its default:
   * 30 s); a benchmark stepping frame by frame on a loaded machine needs more.
   */
  scriptWithinMs?: number;
}

async function call(
  base: string,
  method: string,
  path: string,
  body?: unknown,
  signal?: AbortSignal,
): Promise<unknown> {
  const response = await fetch(base + path, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal,
  });
  const reply = (await response.json()) as { value: unknown };
  const value = reply.value as { error?: string; message?: string } | null;
  if (!response.ok || (value && typeof value === 'object' && 'error' in value && value.error)) {
    throw new Error(`WebDriver ${method} ${path}: ${value?.error} ${value?.message ?? ''}`);
  }
  return reply.value;
}

// The driver gives the program an inspector port it found free a moment
// before; another test may take that port first, and the driver then waits
// for the program for ever. The program says so on its output.
const INSPECTOR_PORT_TAKEN = /Failed to start remote inspector server.*Address already in use/;
// The driver never reports a program that ended before the session opened; the
// program runs under a wrapper that says so on the driver's output.
const DRIVEN = join(import.meta.dirname, 'driven-program');
const PROGRAM_ENDED = /driven program ended/;
// Attempts of a start whose inspector port another process took.
const SESSION_ATTEMPTS = 3;
// A driver that lost its first connection to the program's inspector stays
// unconnected while the program listens; it retries every 100 ms when the
// port refuses, so this long without a connection means it gave up.
const UNCONNECTED_LIMIT_MS = 10_000;
// Far beyond a start on a machine loaded five times over (10-20 s): a session
// not open by then waits on something the driver will never report.
const OPEN_LIMIT_MS = 90_000;

/** Why a session did not open. */
export type Refusal = 'port-taken' | 'driver-gave-up' | 'too-long' | 'program-ended' | 'error';

/**
 * Only a port another process took is a race between tests, and its start
 * is made again; every other refusal is the program's or the driver's own
 * fault, which a second start would hide, and fails the start.
 */
const MADE_AGAIN: ReadonlySet<Refusal> = new Set(['port-taken']);
/** Refusals of a program left running, whose threads say what it waits for. */
const DESCRIBED: ReadonlySet<Refusal> = new Set(['too-long', 'driver-gave-up']);

/**
 * The file, named by the environment, where each start made again or given
 * up is written, one a line as "<made-again|given-up> <refusal> <program>",
 * so that the run's summary counts them (scripts/test sets it).
 */
export const WINDOW_STARTS_LOG = 'VOLDRANE_WINDOW_STARTS';

function noteStart(outcome: 'made-again' | 'given-up', refusal: Refusal, binary: string): void {
  const log = process.env[WINDOW_STARTS_LOG];
  if (log) appendFileSync(log, `${outcome} ${refusal} ${basename(binary)}\n`);
}

/**
 * Starts WebKitWebDriver on a loopback port and opens a session on the
 * program, which the driver launches (the program's web view is then under
 * automation). Needs a display. A start that lost its inspector port to
 * another process is ended and made again; any other start that does not
 * open fails: a program that ended at once with its output, one that never
 * opened its session or whose driver dropped its connection to it with
 * every thread's stack of the program and of the processes it started.
 */
export async function startWebKitSession(program: WebKitProgram): Promise<BrowserSession> {
  for (let attempt = 1; ; attempt += 1) {
    const started = await openSession(program);
    if (started.ok) return started.session;
    if (attempt >= SESSION_ATTEMPTS || !MADE_AGAIN.has(started.refusal)) {
      noteStart('given-up', started.refusal, program.binary);
      throw started.error;
    }
    noteStart('made-again', started.refusal, program.binary);
    process.stderr.write(
      `WebDriver session made again (${started.refusal}): ${started.error.message}\n`,
    );
  }
}

type Opened = { ok: true; session: BrowserSession } | { ok: false; error: Error; refusal: Refusal };

async function openSession(program: WebKitProgram): Promise<Opened> {
  const driver: RunningServer = await startServer({
    command: 'WebKitWebDriver',
    args: (port) => [`--port=${port}`],
    env: program.env,
  });
  const base = `http://127.0.0.1:${driver.port}`;
  let session: { sessionId: string };
  const abort = new AbortController();
  let refusal: Refusal = 'error';
  let unconnectedSince: number | undefined;
  const openBy = Date.now() + (program.openWithinMs ?? OPEN_LIMIT_MS);
  const watch = setInterval(() => {
    if (refusal !== 'error') return;
    if (INSPECTOR_PORT_TAKEN.test(driver.output())) {
      refusal = 'port-taken';
      abort.abort();
      return;
    }
    if (PROGRAM_ENDED.test(driver.output())) {
      refusal = 'program-ended';
      abort.abort();
      return;
    }
    const state = driverState(driver.process.pid ?? 0);
    if (Date.now() > openBy) {
      refusal = 'too-long';
      abort.abort();
    } else if (state.kind !== 'unconnected') {
      unconnectedSince = undefined;
    } else if (Date.now() - (unconnectedSince ??= Date.now()) > UNCONNECTED_LIMIT_MS) {
      refusal = 'driver-gave-up';
      abort.abort();
    }
  }, 250);
  try {
    session = (await call(
      base,
      'POST',
      '/session',
      {
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': {
              binary: DRIVEN,
              args: [program.binary, ...(program.args ?? [])],
              ...(program.certificates ? { certificates: program.certificates } : {}),
            },
            ...(program.scriptWithinMs ? { timeouts: { script: program.scriptWithinMs } } : {}),
          },
        },
      },
      abort.signal,
    )) as { sessionId: string };
  } catch (error) {
    clearInterval(watch);
    // Read while the program still runs: the driver's end takes it along.
    const account = DESCRIBED.has(refusal)
      ? `\nthe driver ${driverState(driver.process.pid ?? 0).kind}; ${await programAccount(driver.process.pid ?? 0)}`
      : '';
    await driver.stop();
    const why = {
      'port-taken': 'the inspector port was taken',
      'driver-gave-up': 'the driver dropped its connection to the running program',
      'program-ended': 'the program ended before the session opened',
      'too-long': `the session did not open within ${Math.round((program.openWithinMs ?? OPEN_LIMIT_MS) / 1000)} s`,
      error: (error as Error).message,
    }[refusal];
    const failure = `${why} (${refusal})${account}\n${driver.output()}`;
    // Also in the run's log at once: a test's own limit may end it before the error is shown.
    if (account) process.stderr.write(`WebDriver session given up: ${failure}\n`);
    return { ok: false, error: new Error(failure), refusal };
  } finally {
    clearInterval(watch);
  }
  const at = `/session/${session.sessionId}`;
  const opened: BrowserSession = {
    navigate: async (url) => {
      await call(base, 'POST', `${at}/url`, { url });
    },
    run: async <T>(body: string, ...args: unknown[]) => {
      const script =
        `const done = arguments[arguments.length - 1];` +
        `(async (...args) => { ${body} })(...Array.prototype.slice.call(arguments, 0, -1))` +
        `.then((value) => done({ ok: true, value }),` +
        ` (error) => done({ ok: false, error: String(error && error.message || error) }));`;
      const result = (await call(base, 'POST', `${at}/execute/async`, { script, args })) as {
        ok: boolean;
        value?: T;
        error?: string;
      };
      if (!result.ok) throw new Error(result.error);
      return result.value as T;
    },
    actions: async (sources) => {
      const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
      const resolve = () =>
        Promise.all(
          sources.map(async (source) => {
            const s = source as { actions?: { origin?: unknown }[] };
            const actions = await Promise.all(
              (s.actions ?? []).map(async (action) => {
                const origin = action.origin as { css?: string } | undefined;
                if (!origin?.css) return action;
                const found = (await call(base, 'POST', `${at}/element`, {
                  using: 'css selector',
                  value: origin.css,
                })) as Record<string, string>;
                return { ...action, origin: { [ELEMENT]: found[ELEMENT] } };
              }),
            );
            return { ...s, actions };
          }),
        );
      // The page may draw the element again between finding it and acting on
      // it: find it anew, as a user's pointer would reach the new one.
      for (let attempt = 1; ; attempt += 1) {
        try {
          await call(base, 'POST', `${at}/actions`, { actions: await resolve() });
          break;
        } catch (error) {
          if (attempt >= 3 || !/stale element reference/.test(String(error))) throw error;
        }
      }
      await call(base, 'DELETE', `${at}/actions`);
    },
    frame: async (css) => {
      if (css === null) {
        await call(base, 'POST', `${at}/frame`, { id: null });
        return;
      }
      const found = await call(base, 'POST', `${at}/element`, {
        using: 'css selector',
        value: css,
      });
      await call(base, 'POST', `${at}/frame`, { id: found });
    },
    title: async () => (await call(base, 'GET', `${at}/title`)) as string,
    screenshot: async () =>
      Buffer.from((await call(base, 'GET', `${at}/screenshot`)) as string, 'base64'),
    output: () => driver.output(),
    stop: async () => {
      await call(base, 'DELETE', at).catch(() => undefined);
      await driver.stop();
    },
  };
  return { ok: true, session: opened };
}
