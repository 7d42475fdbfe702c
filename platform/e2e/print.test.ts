// A page printed to a file through the real window and the toolkit's print
// dialog, driven by keys on a display of its own: the PDF, named after the
// page's title, goes into the user's Documents folder, else their home,
// never into the working folder the program was started in (the program's
// own folder, which an uninstall removes with all it holds). The engine
// ignores a print under WebDriver, so the program runs on its own here.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, test } from 'node:test';
import {
  builtProgram,
  findXWindow,
  missingProgram,
  missingXWindow,
  skipUnlessPresent,
  startXvfb,
  tempDir,
  waitForProgramEnd,
} from '@voldrane/testkit';
import { promisify } from 'node:util';

const run = promisify(execFile);
const binary = builtProgram('platform/voldrane-bridge-check');
const PROGRAM = 'voldrane-bridge-check';
const PDF = 'Compte rendu opératoire.pdf';

/** The PDF files under the folder, as paths relative to it. */
function pdfsUnder(folder: string): string[] {
  return (readdirSync(folder, { recursive: true }) as string[])
    .filter((path) => path.endsWith('.pdf'))
    .sort();
}

describe(
  'printing to a file',
  { skip: skipUnlessPresent([missingProgram(binary), missingXWindow()]) },
  () => {
    const cases: { name: string; userDirs?: string; folder: (home: string) => string }[] = [
      { name: 'without a Documents folder, into the home folder', folder: (home) => home },
      {
        name: 'with a Documents folder, into it',
        userDirs: 'XDG_DOCUMENTS_DIR="$HOME/Documents médicaux"\n',
        folder: (home) => join(home, 'Documents médicaux'),
      },
    ];
    for (const c of cases) {
      test(c.name, { timeout: 300_000 }, async () => {
        const display = await startXvfb();
        const root = tempDir('voldrane-print-');
        const home = join(root.path, 'home');
        // Where a desktop entry naming the program's folder used to start it.
        const programFolder = join(root.path, 'programme');
        mkdirSync(programFolder);
        mkdirSync(join(home, 'config'), { recursive: true });
        mkdirSync(c.folder(home), { recursive: true });
        if (c.userDirs) writeFileSync(join(home, 'config', 'user-dirs.dirs'), c.userDirs);
        const program = spawn(binary, ['--start', 'print.html'], {
          cwd: programFolder,
          env: {
            ...process.env,
            DISPLAY: display.display,
            HOME: home,
            XDG_CONFIG_HOME: join(home, 'config'),
            XDG_DATA_HOME: join(home, 'data'),
            XDG_CACHE_HOME: join(home, 'cache'),
            // No printer server: no real printer of the machine is ever chosen.
            CUPS_SERVER: join(root.path, 'no-printer-server.sock'),
          },
          stdio: ['ignore', 'pipe', 'pipe'],
        });
        let output = '';
        program.stdout.on('data', (chunk: Buffer) => (output += chunk.toString()));
        program.stderr.on('data', (chunk: Buffer) => (output += chunk.toString()));
        try {
          // The page asks to print as soon as it shows: the toolkit's dialog comes.
          const dialog = await findXWindow(home, PROGRAM, (title) => title !== 'Bridge check');
          // The first printer of the list, the one that writes a file (no
          // printer server is reachable), then print.
          await run('xdotool', ['windowfocus', '--sync', dialog.id, 'key', 'Down', 'Return'], {
            env: dialog.env,
            timeout: 120_000,
          });
          // Written whole once it ends as a PDF ends.
          const printed = join(c.folder(home), PDF);
          const whole = () => existsSync(printed) && readFileSync(printed).includes('%%EOF');
          for (const until = Date.now() + 120_000; !whole();) {
            assert.ok(
              Date.now() < until,
              `no ${printed}; PDF files: ${pdfsUnder(root.path)}\n${output}`,
            );
            await new Promise((resolve) => setTimeout(resolve, 100));
          }
          assert.equal(readFileSync(printed).subarray(0, 5).toString(), '%PDF-');
          // The only one: none in the program's folder.
          assert.deepEqual(pdfsUnder(root.path), [relative(root.path, printed)]);
        } finally {
          program.kill('SIGTERM');
          await waitForProgramEnd(home, PROGRAM).catch(() => program.kill('SIGKILL'));
          await display.stop();
          root.remove();
        }
      });
    }
  },
);
