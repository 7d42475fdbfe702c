// A window started for a test while other tests run: a start that lost its
// inspector port to another process is made again, counted in the run's
// record of starts; any other start that does not open fails its test with
// what the program was doing, never passing on a second start.

import assert from 'node:assert/strict';
import { chmodSync, existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { missingProgram, skipUnlessPresent } from './required.ts';
import { startXvfb } from './session.ts';
import { tempDir } from './temp.ts';
import { startWebKitSession, WINDOW_STARTS_LOG } from './webdriver.ts';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

/**
 * On its first start the program meets what another test, or a fault of its
 * own, may bring; a second start, if any, is the plain browser.
 */
const FIRST_STARTS = [
  {
    name: 'a program whose inspector port was taken is started again, and the start counted',
    // A test server started at the same moment holds the port.
    first: `exec 3< <(exec python3 -c 'import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
print("held", flush=True)
time.sleep(600)' "\${WEBKIT_INSPECTOR_SERVER##*:}")
  read -r _ <&3`,
    outcome: 'started',
    starts: 2,
    noted: 'made-again port-taken program\n',
  },
  {
    name: 'a driver that dropped its inspector connection fails the start with the program’s account',
    // A listener on the port a moment takes the driver's connection and
    // closes it, then the program binds the port.
    first: `python3 -c 'import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
c, _ = s.accept()
c.close()
s.close()' "\${WEBKIT_INSPECTOR_SERVER##*:}"`,
    outcome:
      /dropped its connection to the running program \(driver-gave-up\)\nthe driver unconnected; process \d+ MiniBrowser [^]*\nThread 1 /,
    starts: 1,
    noted: 'given-up driver-gave-up program\n',
  },
  {
    name: 'a program stuck for good fails the start with every thread’s stack, never started again',
    // Two threads each waiting for the lock the other holds, before the
    // program's inspector ever listens.
    first: `exec python3 -c 'import threading, time
first, second = threading.Lock(), threading.Lock()
first.acquire()
def other():
    second.acquire()
    first.acquire()
threading.Thread(target=other).start()
time.sleep(0.5)
second.acquire()'`,
    outcome:
      /did not open within 20 s \(too-long\)\nthe driver starting; process \d+ python3 S [^]*\nThread 2 [^]*\n#0 [^]*\nThread 1 [^]*\n#0 /,
    starts: 1,
    noted: 'given-up too-long program\n',
    openWithinMs: 20_000,
  },
  {
    name: 'a program that ends before the session opens fails the start at once with its output',
    first: 'echo "the program goes"; exit 0',
    outcome: /the program ended before the session opened \(program-ended\)\n[^]*the program goes/,
    starts: 1,
    noted: 'given-up program-ended program\n',
  },
] as const;

for (const { name, first, outcome, starts, noted, ...limits } of FIRST_STARTS) {
  test(
    name,
    {
      timeout: 300_000,
      skip: skipUnlessPresent([
        missingProgram(MINIBROWSER, 'install libwebkit2gtk-4.1-0'),
        missingProgram('/usr/bin/WebKitWebDriver', 'install webkit2gtk-driver'),
        missingProgram('/usr/bin/gdb', 'install gdb'),
      ]),
    },
    async () => {
      const folder = tempDir('voldrane-driver-start-');
      const count = join(folder.path, 'starts');
      const program = join(folder.path, 'program');
      writeFileSync(
        program,
        `#!/bin/bash
echo x >> ${JSON.stringify(count)}
if [ "$(wc -l < ${JSON.stringify(count)})" = 1 ]; then
  ${first}
fi
exec ${MINIBROWSER} "$@"
`,
      );
      chmodSync(program, 0o755);
      // This test's starts are noted apart from the run's own.
      const record = join(folder.path, 'window-starts');
      const runRecord = process.env[WINDOW_STARTS_LOG];
      process.env[WINDOW_STARTS_LOG] = record;
      const display = await startXvfb();
      try {
        const start = startWebKitSession({
          binary: program,
          args: ['--automation'],
          env: { DISPLAY: display.display },
          ...limits,
        });
        if (outcome === 'started') {
          const session = await start;
          try {
            assert.equal(await session.run('return 6 * 7;'), 42);
          } finally {
            await session.stop();
          }
        } else {
          await assert.rejects(start, outcome);
        }
        assert.equal(readFileSync(count, 'utf8').split('\n').length - 1, starts, 'starts');
        assert.equal(existsSync(record) ? readFileSync(record, 'utf8') : '', noted);
      } finally {
        if (runRecord === undefined) delete process.env[WINDOW_STARTS_LOG];
        else process.env[WINDOW_STARTS_LOG] = runRecord;
        await display.stop();
        folder.remove();
      }
    },
  );
}
