// A window started for a test whose inspector port another process took
// between the driver choosing it and the program binding it: the start is
// made again instead of waiting for the program for ever.

import assert from 'node:assert/strict';
import { chmodSync, existsSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { missingProgram, skipUnlessPresent } from './required.ts';
import { startXvfb } from './session.ts';
import { tempDir } from './temp.ts';
import { startWebKitSession } from './webdriver.ts';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

test(
  'a program whose inspector port was taken is started again',
  {
    timeout: 300_000,
    skip: skipUnlessPresent([
      missingProgram(MINIBROWSER, 'install libwebkit2gtk-4.1-0'),
      missingProgram('/usr/bin/WebKitWebDriver', 'install webkit2gtk-driver'),
    ]),
  },
  async () => {
    const folder = tempDir('voldrane-inspector-port-');
    const taken = join(folder.path, 'taken');
    // On its first start the program finds its port held by another process,
    // as a test server started at the same moment may hold it.
    const program = join(folder.path, 'program');
    writeFileSync(
      program,
      `#!/bin/bash
if [ ! -e ${JSON.stringify(taken)} ]; then
  touch ${JSON.stringify(taken)}
  exec 3< <(exec python3 -c 'import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
print("held", flush=True)
time.sleep(600)' "\${WEBKIT_INSPECTOR_SERVER##*:}")
  read -r _ <&3
fi
exec ${MINIBROWSER} "$@"
`,
    );
    chmodSync(program, 0o755);
    const display = await startXvfb();
    try {
      const session = await startWebKitSession({
        binary: program,
        args: ['--automation'],
        env: { DISPLAY: display.display },
      });
      try {
        assert.ok(existsSync(taken), 'the first start met a taken port');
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
