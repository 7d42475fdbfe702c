// Keys pressed on the X display through its test extension, as a keyboard
// sends them: they reach the window's toolkit and the shell before the web
// engine, which WebDriver's key actions (handed to the engine directly) never do.

import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { missingProgram } from './required.ts';
import { findXWindow } from './x-window.ts';

const run = promisify(execFile);

/** Why keys cannot be pressed here, or false. */
export function missingXKeyboard(): string | false {
  return (
    missingProgram('/usr/bin/xdotool', 'install the packages of deps/apt-base.txt') ||
    (!process.env.DISPLAY && 'no X display: run under tools/testkit/session-run')
  );
}

/**
 * Gives the keyboard focus to the window of the workstation whose home is
 * `home`, on the display it was started on, and presses each key there in
 * turn (X key names: "r", "Delete", "shift+t"). Another window that shows on
 * that display meanwhile takes the focus: a window whose keys a test presses
 * has a display of its own (`ownDisplay`).
 */
export async function pressXKeys(home: string, ...keys: string[]): Promise<void> {
  const window = await findXWindow(home);
  // One command, so that nothing runs between the focus and the keys.
  await run('xdotool', ['windowfocus', '--sync', window.id, 'key', '--clearmodifiers', ...keys], {
    env: window.env,
    timeout: 120_000,
  });
}
