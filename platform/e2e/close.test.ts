// Closing the real window as a window manager does (a delete request on its
// X display): the page's close listeners are told and the window stays until
// they settled; a page that never answers, or whose process no longer runs,
// holds the program only a bounded while.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { describe, test } from 'node:test';
import {
  builtProgram,
  closeXWindow,
  findXWindow,
  missingProgram,
  missingXWindow,
  skipUnlessPresent,
  startShellWindow,
  waitForProgramEnd,
} from '@voldrane/testkit';

const binary = builtProgram('platform/voldrane-bridge-check');
const PROGRAM = 'voldrane-bridge-check';
const KEPT = '[bridge-check] gardé : brouillon de fin de journée';
// A listener that takes its time to keep what the page holds.
const KEEPING = `async () => {
  await new Promise((resolve) => setTimeout(resolve, 500));
  await window.__VOLDRANE__.invoke('keep', { text: 'brouillon de fin de journée' });
}`;
const WAIT_OVER = /\[voldrane\] fermeture : la page n’a pas fini en \d+ ms/;

/** The page processes of the program living in `home`. */
function pageProcesses(home: string): number[] {
  const found: number[] = [];
  for (const pid of readdirSync('/proc').filter((entry) => /^\d+$/.test(entry))) {
    try {
      if (!readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces')) continue;
      if (readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`HOME=${home}`))
        found.push(Number(pid));
    } catch {
      // A process that ended while it was read.
    }
  }
  return found;
}

describe(
  'closing the window',
  { skip: skipUnlessPresent([missingProgram(binary), missingXWindow()]) },
  () => {
    const cases: {
      name: string;
      /** The page's close listener (a function's source), if any. */
      listener?: string;
      /** The page's process is stopped before the close. */
      stopPage?: boolean;
      /** The page asks the close itself (its own close button) instead of the window manager. */
      fromPage?: boolean;
      kept: boolean;
      waitOver: boolean;
    }[] = [
      {
        name: 'a listener keeps what it holds before the window goes',
        listener: KEEPING,
        kept: true,
        waitOver: false,
      },
      {
        name: "the page's own close button waits for the listeners too",
        listener: KEEPING,
        fromPage: true,
        kept: true,
        waitOver: false,
      },
      {
        name: 'without a listener the window goes without waiting',
        kept: false,
        waitOver: false,
      },
      {
        name: 'a listener that never settles holds the program a bounded while',
        listener: `() => new Promise(() => {})`,
        kept: false,
        waitOver: true,
      },
      {
        name: 'a page whose process no longer runs holds the program a bounded while',
        stopPage: true,
        kept: false,
        waitOver: true,
      },
    ];
    for (const c of cases) {
      test(c.name, { timeout: 300_000 }, async () => {
        const shell = await startShellWindow({ binary, homePrefix: 'voldrane-close-' });
        let stopped: number[] = [];
        try {
          if (c.listener)
            await shell.session.run(
              `await window.__VOLDRANE__.window.getCurrent().onCloseRequested(${c.listener});`,
            );
          if (c.stopPage) {
            stopped = pageProcesses(shell.home);
            assert.notDeepEqual(stopped, [], 'the page runs in a process of its own');
            for (const pid of stopped) process.kill(pid, 'SIGSTOP');
          }
          if (c.fromPage)
            await shell.session.run(`await window.__VOLDRANE__.window.getCurrent().close();`);
          else await closeXWindow(await findXWindow(shell.home, PROGRAM));
          await waitForProgramEnd(shell.home, PROGRAM);
          const output = shell.session.output();
          assert.equal(output.includes(KEPT), c.kept, output);
          assert.equal(WAIT_OVER.test(output), c.waitOver, output);
        } finally {
          for (const pid of stopped) {
            try {
              process.kill(pid, 'SIGKILL');
            } catch {
              // ended with the program
            }
          }
          await shell.stop();
        }
      });
    }
  },
);
