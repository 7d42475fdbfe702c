// A program's window on its X display, found by the home the program was
// started in, and closed as a window manager closes it: a delete request the
// program hears and may answer before it goes (destroying the window, as
// `xdotool windowclose` does, never gives it that chance).

import { execFile, spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import type { Socket } from 'node:net';
import { basename } from 'node:path';
import { createInterface } from 'node:readline';
import { promisify } from 'node:util';
import { missingProgram } from './required.ts';

const run = promisify(execFile);

/** The workstation's shell, whose windows the helpers look for unless told another program. */
export const SHELL_PROGRAM = 'voldrane-desktop';

/** Why a window cannot be found or closed here, or false. */
export function missingXWindow(): string | false {
  return (
    missingProgram('/usr/bin/xdotool', 'install the packages of deps/apt-base.txt') ||
    missingProgram('/usr/bin/python3', 'install python3') ||
    (!process.env.DISPLAY && 'no X display: run under tools/testkit/session-run')
  );
}

/** The running processes of `program` started with `home` as their home, each with its display. */
export function programsIn(
  home: string,
  program = SHELL_PROGRAM,
): { pid: number; display: string }[] {
  const found: { pid: number; display: string }[] = [];
  for (const pid of readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0] ?? '';
      if (basename(command) !== program) continue;
      const env = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
      const display = env.find((line) => line.startsWith('DISPLAY='))?.slice('DISPLAY='.length);
      if (env.includes(`HOME=${home}`)) found.push({ pid: Number(pid), display: display ?? '' });
    } catch {
      // gone, or another user's
    }
  }
  return found;
}

export interface XWindow {
  /** The X window's id. */
  id: string;
  /** The process that shows it. */
  pid: number;
  /** The environment that reaches its display. */
  env: NodeJS.ProcessEnv;
}

/**
 * The visible window of `program` whose home is `home` (the first whose title
 * `titled` accepts, when given), looked for until the program shows one (a
 * start, or a dialog, takes its time on a loaded machine).
 */
export async function findXWindow(
  home: string,
  program = SHELL_PROGRAM,
  titled?: (title: string) => boolean,
): Promise<XWindow> {
  const until = Date.now() + 120_000;
  let env: NodeJS.ProcessEnv = process.env;
  for (;;) {
    for (const found of programsIn(home, program)) {
      env = { ...process.env, DISPLAY: found.display || process.env.DISPLAY };
      const { stdout } = await run(
        'xdotool',
        ['search', '--onlyvisible', '--pid', String(found.pid)],
        { env },
      ).catch(() => ({ stdout: '' }));
      for (const id of stdout.trim().split('\n').filter(Boolean)) {
        if (titled) {
          const { stdout: title } = await run('xdotool', ['getwindowname', id], { env }).catch(
            () => ({ stdout: '' }),
          );
          if (!titled(title.trim())) continue;
        }
        return { id, pid: found.pid, env };
      }
    }
    if (Date.now() > until)
      throw new Error(`no visible window of ${program} in ${home} on ${env.DISPLAY}`);
    await new Promise((resolve) => setTimeout(resolve, 200));
  }
}

// Sends WM_DELETE_WINDOW through the X library, as a window manager does when
// the user clicks the close button of the window's frame: once ready (its
// start takes seconds on a loaded machine), when it is then told "close".
const DELETE_REQUEST = `
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("no display")
window = int(sys.argv[1])
event = Event()
event.client.type = 33  # ClientMessage
event.client.window = window
event.client.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.client.format = 32
event.client.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
print("ready", flush=True)
if sys.stdin.readline() != "close\\n":
    sys.exit(0)  # never asked: the test went another way
if not x.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("the request was not sent")
x.XFlush(display)
x.XCloseDisplay(display)
`;

/**
 * Makes ready to ask the window to close as a window manager does, and answers
 * the asking, which comes at once when called; the program decides when it goes.
 */
export async function armXWindowClose(window: XWindow): Promise<() => Promise<void>> {
  const sender = spawn('python3', ['-c', DELETE_REQUEST, window.id], {
    env: window.env,
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  const ended = new Promise<number | null>((resolve) => sender.once('exit', resolve));
  const ready = await new Promise<boolean>((resolve) => {
    createInterface({ input: sender.stdout }).once('line', (line) => resolve(line === 'ready'));
    void ended.then(() => resolve(false));
  });
  if (!ready) throw new Error(`no delete request for window ${window.id}: ${await ended}`);
  // A request never made holds neither the tests' process nor the window: it ends with it.
  sender.unref();
  (sender.stdin as Socket).unref();
  sender.stdout.destroy();
  return async () => {
    sender.ref();
    sender.stdin.end('close\n');
    const code = await ended;
    if (code !== 0) throw new Error(`the delete request for window ${window.id} failed: ${code}`);
  };
}

/** Asks the window to close as a window manager does; the program decides when it goes. */
export async function closeXWindow(window: XWindow): Promise<void> {
  await (
    await armXWindowClose(window)
  )();
}

/**
 * Waits until no process of `program` runs with `home` as its home; else
 * fails. The limit is for a machine several times slower than a developer's.
 */
export async function waitForProgramEnd(
  home: string,
  program = SHELL_PROGRAM,
  ms = 120_000,
): Promise<void> {
  const until = Date.now() + ms;
  while (programsIn(home, program).length > 0) {
    if (Date.now() > until) throw new Error(`${program} in ${home} still runs after ${ms} ms`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
