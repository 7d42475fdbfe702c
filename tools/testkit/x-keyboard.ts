// Keys pressed on the X display through its test extension, as a keyboard
// sends them: they reach the window's toolkit and the shell before the web
// engine, which WebDriver's key actions (handed to the engine directly) never do.

import { execFile } from 'node:child_process';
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

/**
 * Gives the keyboard focus to the visible window titled `title` and presses
 * each key there in turn (X key names: "r", "Delete", "shift+t").
 */
export async function pressXKeys(title: string, ...keys: string[]): Promise<void> {
  const { stdout } = await run(
    'xdotool',
    ['search', '--sync', '--onlyvisible', '--name', `^${title}$`],
    {
      timeout: 120_000,
    },
  );
  const window = stdout.trim().split('\n')[0];
  if (!window) throw new Error(`no visible window titled ${title} on ${process.env.DISPLAY}`);
  await run('xdotool', ['windowfocus', '--sync', window], { timeout: 120_000 });
  await run('xdotool', ['key', '--clearmodifiers', ...keys], { timeout: 120_000 });
}
