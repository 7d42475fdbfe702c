// The workstation window a suite of tests shares: started before its tests,
// stopped after them, and skipped (or failed under CI) where the build has no
// window that can carry agent calls.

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
    ready?: (session: BrowserSession) => Promise<unknown>;
    /** The limit of the start and `ready` together. */
    timeout?: number;
  },
): SuiteWindow {
  const { ready, timeout = 60_000, ...start } = options;
  let shell: ShellWindow | undefined;
  const started = (): ShellWindow => {
    if (!shell) throw new Error('the window is not started: use it from the tests');
    return shell;
  };
  before(
    async () => {
      shell = await startShellWindow(start);
      await ready?.(shell.session);
    },
    { timeout },
  );
  after(async () => {
    await shell?.stop();
  });
  // The session's calls go to the window once the hook started it.
  const session: BrowserSession = {
    navigate: (url) => started().session.navigate(url),
    run: <T>(body: string, ...args: unknown[]) => started().session.run<T>(body, ...args),
    title: () => started().session.title(),
    screenshot: () => started().session.screenshot(),
    output: () => started().session.output(),
    actions: (sources) => started().session.actions(sources),
    frame: (css) => started().session.frame(css),
    stop: () => started().session.stop(),
  };
  return { session, home: () => started().home };
}
