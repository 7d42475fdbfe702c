// A window started for a test while other tests run: a start that lost its
// inspector port, or whose driver lost its inspector connection, to another
// process is made again instead of waiting for the program for ever, and a
// program that ended at its start fails the start at once.

import assert from 'node:assert/strict';
import { chmodSync, existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { missingProgram, skipUnlessPresent } from './required.ts';
import { startXvfb } from './session.ts';
import { tempDir } from './temp.ts';
import { startWebKitSession } from './webdriver.ts';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

/**
 * On its first start the program meets what another test may do at the same
 * moment; its second start is the plain browser.
 */
const FIRST_STARTS = [
  {
    name: 'a program whose inspector port was taken is started again',
    // A test server started at the same moment holds the port.
    first: `exec 3< <(exec python3 -c 'import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
print("held", flush=True)
time.sleep(600)' "\${WEBKIT_INSPECTOR_SERVER##*:}")
  read -r _ <&3`,
    outcome: 'started',
  },
  {
    name: 'a driver whose first inspector connection was dropped is started again',
    // A port probe listens on the port a moment: it takes the driver's
    // connection and closes it, then the program binds the port.
    first: `python3 -c 'import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
c, _ = s.accept()
c.close()
s.close()' "\${WEBKIT_INSPECTOR_SERVER##*:}"`,
    outcome: 'started',
  },
  {
    name: 'a program that never comes up is given up, described and started again',
    // Stuck before its inspector listens, as a start waiting on something for ever.
    first: 'exec sleep 600',
    outcome: 'started',
    openWithinMs: 20_000,
  },
  {
    name: 'a program that ends before the session opens fails the start at once',
    first: 'echo "the program goes"; exit 0',
    outcome: /the program ended before the session opened[^]*the program goes/,
  },
] as const;

for (const { name, first, outcome, ...limits } of FIRST_STARTS) {
  test(
    name,
    {
      timeout: 300_000,
      skip: skipUnlessPresent([
        missingProgram(MINIBROWSER, 'install libwebkit2gtk-4.1-0'),
        missingProgram('/usr/bin/WebKitWebDriver', 'install webkit2gtk-driver'),
      ]),
    },
    async () => {
      const folder = tempDir('voldrane-driver-start-');
      const met = join(folder.path, 'met');
      const program = join(folder.path, 'program');
      writeFileSync(
        program,
        `#!/bin/bash
if [ ! -e ${JSON.stringify(met)} ]; then
  touch ${JSON.stringify(met)}
  ${first}
fi
exec ${MINIBROWSER} "$@"
`,
      );
      chmodSync(program, 0o755);
      const display = await startXvfb();
      try {
        const start = startWebKitSession({
          binary: program,
          args: ['--automation'],
          env: { DISPLAY: display.display },
          ...limits,
        });
        if (outcome !== 'started') {
          await assert.rejects(start, outcome);
          return;
        }
        const session = await start;
        try {
          assert.ok(existsSync(met), 'the first start met what it was made to meet');
          assert.equal(await session.run('return 6 * 7;'), 42);
        } finally {
          await session.stop();
        }
      } finally {
        await display.stop();
        folder.remove();
      }
    },
  );
}
