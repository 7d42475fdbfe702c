// Keys pressed on the X display through its test extension, as a keyboard
// sends them: they reach the window's toolkit and the shell before the web
// engine, which WebDriver's key actions (handed to the engine directly) never do.

import { execFile } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { basename } from 'node:path';
import { promisify } from 'node:util';
import { missingProgram } from './required.ts';

const run = promisify(execFile);

/** Why keys cannot be pressed here, or false. */
export function missingXKeyboard(): string | false {
  return (
    missingProgram('/usr/bin/xdotool', 'install the packages of deps/apt-base.txt') ||
    (!process.env.DISPLAY && 'no X display: run under tools/testkit/session-run')
  );
}

/** The workstation programs started with `home` as their home, each with its display. */
function programsIn(home: string): { pid: string; display: string }[] {
  const found: { pid: string; display: string }[] = [];
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0] ?? '';
      if (basename(command) !== 'voldrane-desktop') continue;
      const env = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
      const display = env.find((line) => line.startsWith('DISPLAY='))?.slice('DISPLAY='.length);
      if (env.includes(`HOME=${home}`)) found.push({ pid, display: display ?? '' });
    } catch {
      // gone, or another user's
    }
  }
  return found;
}

/**
 * Gives the keyboard focus to the window of the workstation whose home is
 * `home`, on the display it was started on, and presses each key there in
 * turn (X key names: "r", "Delete", "shift+t"). Another window that shows on
 * that display meanwhile takes the focus: a window whose keys a test presses
 * has a display of its own (`ownDisplay`).
 */
export async function pressXKeys(home: string, ...keys: string[]): Promise<void> {
  const { window, env } = await workstationWindow(home);
  // One command, so that nothing runs between the focus and the keys.
  await run('xdotool', ['windowfocus', '--sync', window, 'key', '--clearmodifiers', ...keys], {
    env,
    timeout: 120_000,
  });
}

/**
 * The X window of the workstation whose home is `home`, and the environment
 * that reaches its display; looked for until it shows.
 */
export async function workstationWindow(
  home: string,
): Promise<{ window: string; env: NodeJS.ProcessEnv }> {
  // The window shows once the program has started: looked for until then.
  const until = Date.now() + 120_000;
  let window = '';
  let env: NodeJS.ProcessEnv = process.env;
  while (!window) {
    for (const program of programsIn(home)) {
      env = { ...process.env, DISPLAY: program.display || process.env.DISPLAY };
      const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--pid', program.pid], {
        env,
      }).catch(() => ({ stdout: '' }));
      window = stdout.trim().split('\n')[0] ?? '';
      if (window) break;
    }
    if (window) break;
    if (Date.now() > until)
      throw new Error(`no visible window of the workstation in ${home} on ${env.DISPLAY}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
  return { window, env };
}
