// Files dragged from the desktop onto the workstation's window, as a person
// drags them out of a file manager: a small window of the tests' own
// (`platform/e2e/drag_source.cpp`) offers them as a text/uri-list, and the X
// pointer (xdotool, through the X server's test extension) carries them to a
// point of the page. Each step waits for the one before it to be seen by the
// drag's source, never for a time.

import { execFile, spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { pathToFileURL } from 'node:url';
import { promisify } from 'node:util';
import { builtProgram } from './shell-window.ts';
import { findXWindow } from './x-window.ts';

const run = promisify(execFile);

export const DRAG_SOURCE = builtProgram('platform/voldrane-drag-source');

/** A step of the drag, as the source says it. */
type Step = 'ready' | 'dragging' | 'accepted' | 'asked' | 'ended';

/**
 * Drags the files onto the point (x, y) of the page of the workstation
 * whose home is `home`, in CSS pixels from the page's top left, and lets go
 * there. Answers whether the page took the drop and asked for the files.
 */
export async function dragFilesOnto(
  home: string,
  files: string[],
  point: { x: number; y: number },
  ms = 60_000,
): Promise<{ accepted: boolean; asked: boolean }> {
  const { id: window, env } = await findXWindow(home);
  const geometry = await run('xdotool', ['getwindowgeometry', '--shell', window], { env });
  const origin = Object.fromEntries(
    geometry.stdout
      .trim()
      .split('\n')
      .map((line) => line.split('=') as [string, string]),
  );
  const to = {
    x: Number(origin.X) + Math.round(point.x),
    y: Number(origin.Y) + Math.round(point.y),
  };
  const source = spawn(
    DRAG_SOURCE,
    files.map((f) => pathToFileURL(f).href),
    { env, stdio: ['ignore', 'pipe', 'inherit'] },
  );
  const seen = new Map<Step, Record<string, unknown>>();
  const waiting: (() => void)[] = [];
  createInterface({ input: source.stdout! }).on('line', (line) => {
    const record = JSON.parse(line) as Record<string, unknown>;
    for (const step of ['ready', 'dragging', 'accepted', 'asked', 'ended'] as const)
      if (step in record) seen.set(step, record);
    for (const wake of waiting.splice(0)) wake();
  });
  const ended = new Promise<void>((resolve) => source.once('exit', () => resolve()));
  /** The source's next line, or a short while without one. */
  const next = () =>
    new Promise<void>((resolve) => {
      waiting.push(resolve);
      setTimeout(resolve, 200);
    });
  const until = async (step: Step): Promise<Record<string, unknown>> => {
    const deadline = Date.now() + ms;
    while (!seen.has(step)) {
      if (source.exitCode !== null) throw new Error(`the drag source ended before "${step}"`);
      if (Date.now() > deadline) throw new Error(`the drag never reached "${step}"`);
      await next();
    }
    return seen.get(step)!;
  };
  const pointer = (...args: string[]) => run('xdotool', args, { env });
  try {
    const from = await until('ready');
    const start = { x: Number(from.x), y: Number(from.y) };
    await pointer('mousemove', '--sync', String(start.x), String(start.y));
    await pointer('mousedown', '1');
    // Past the toolkit's drag threshold, then on towards the point, a step at a time.
    for (let i = 1; !seen.has('dragging'); i++) {
      if (i > 40) throw new Error('the drag did not begin');
      await pointer('mousemove', '--sync', String(start.x + i * 2), String(start.y + i));
      await next();
    }
    for (let i = 1; i <= 10; i++)
      await pointer(
        'mousemove',
        '--sync',
        String(Math.round(start.x + ((to.x - start.x) * i) / 10)),
        String(Math.round(start.y + ((to.y - start.y) * i) / 10)),
      );
    // A last nudge over the point: the page answers each position it is shown.
    let accepted = true;
    for (let i = 0; !seen.has('accepted'); i++) {
      if (i > 20) {
        accepted = false;
        break;
      }
      await pointer('mousemove', '--sync', String(to.x + (i % 2)), String(to.y));
      await next();
    }
    await pointer('mouseup', '1');
    await until('ended');
    return { accepted, asked: seen.has('asked') };
  } finally {
    source.kill();
    await ended;
  }
}
