// The workstation window a suite of tests shares: started before its tests,
// stopped after them, and skipped (or failed under CI) where the build has no
// window that can carry agent calls. It runs over the agent or stand-in the
// suite names, or over the real agent with mail servers of its own.

import { readFileSync } from 'node:fs';
import { after, before } from 'node:test';
import { missingProgram, skipUnlessPresent } from './required.ts';
import {
  builtProgram,
  startShellWindow,
  type ShellWindow,
  type ShellWindowOptions,
} from './shell-window.ts';
import type { BrowserSession } from './webdriver.ts';
import {
  startWindowWithMailbox,
  type MailboxWindowOptions,
  type WindowWithMailbox,
} from './window-mailbox.ts';

/** The `skip` option of a suite in the workstation's window: its program built, with agent_call. */
export function missingWindow(binary = builtProgram('shell/voldrane-desktop')): string | false {
  return skipUnlessPresent([
    missingProgram(binary) ||
      // A shell without its command dispatcher cannot carry agent_call.
      (!readFileSync(binary).includes('agent_call') && `${binary} has no command dispatcher yet`),
  ]);
}

export interface SuiteWindow {
  /** The window's session, usable from the suite's first test on. */
  session: BrowserSession;
  /** The temporary home the window lives in. */
  home(): string;
}

/**
 * Registers, where it is called, a `before` hook that starts the window and
 * runs `ready` on it (a wait for the page…) within `timeout`, and an `after`
 * hook that stops it: hooks the suite registers later run after these.
 */
export function windowForSuite(
  options: ShellWindowOptions & {
    /** Made in the hook before the start (a program folder built…), over the other options. */
    prepare?: () => Promise<ShellWindowOptions>;
    ready?: (session: BrowserSession) => Promise<unknown>;
    /** The limit of `prepare`, the start and `ready` together. */
    timeout?: number;
  },
): SuiteWindow {
  const { prepare, ready, timeout = 600_000, ...start } = options;
  let shell: ShellWindow | undefined;
  const started = (): ShellWindow => {
    if (!shell) throw new Error('the window is not started: use it from the tests');
    return shell;
  };
  before(
    async () => {
      const prepared = await prepare?.();
      shell = await startShellWindow({
        ...start,
        ...prepared,
        env: { ...start.env, ...prepared?.env },
      });
      await ready?.(shell.session);
    },
    { timeout },
  );
  after(async () => {
    await shell?.stop();
  });
  return { session: lateSession(() => started().session), home: () => started().home };
}

/** A session whose calls go to the one `current` answers at the time of each call. */
function lateSession(current: () => BrowserSession): BrowserSession {
  return {
    navigate: (url) => current().navigate(url),
    run: <T>(body: string, ...args: unknown[]) => current().run<T>(body, ...args),
    title: () => current().title(),
    screenshot: () => current().screenshot(),
    output: () => current().output(),
    actions: (sources) => current().actions(sources),
    frame: (css) => current().frame(css),
    stop: () => current().stop(),
  };
}

export interface SuiteMailboxWindow {
  /** The window's session, usable from the suite's first test on. */
  session: BrowserSession;
  /** The servers and the window, once the hook started them. */
  workstation(): WindowWithMailbox;
}

/**
 * Registers, where it is called, a `before` hook that starts the mail servers
 * and the window over the real agent (`startWindowWithMailbox`, with options
 * the hook may make when it runs) and runs `ready` on them within `timeout`,
 * and an `after` hook that stops them: hooks the suite registers later run
 * after these.
 */
export function mailboxWindowForSuite(
  options: MailboxWindowOptions | (() => Promise<MailboxWindowOptions>),
  suite: {
    ready?: (workstation: WindowWithMailbox) => Promise<unknown>;
    /** The limit of the start and `ready` together. */
    timeout?: number;
  } = {},
): SuiteMailboxWindow {
  let workstation: WindowWithMailbox | undefined;
  const started = (): WindowWithMailbox => {
    if (!workstation) throw new Error('the window is not started: use it from the tests');
    return workstation;
  };
  before(
    async () => {
      workstation = await startWindowWithMailbox(
        typeof options === 'function' ? await options() : options,
      );
      await suite.ready?.(workstation);
    },
    { timeout: suite.timeout ?? 120_000 },
  );
  after(async () => {
    await workstation?.stop();
  });
  return { session: lateSession(() => started().session), workstation: started };
}
