import assert from 'node:assert/strict';
import { execFile, spawnSync } from 'node:child_process';
import { createServer } from 'node:net';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { test } from 'node:test';
import { skipUnlessPresent } from './required.ts';
import { freePort } from './server.ts';

const run = promisify(execFile);
const sessionRun = fileURLToPath(new URL('./session-run', import.meta.url));
const server = new URL('./server.ts', import.meta.url).href;

// A network namespace needs root, as under CI.
const skip = skipUnlessPresent([
  spawnSync('unshare', ['--net', 'true']).status !== 0 && 'unshare --net is not permitted here',
]);

test(
  "a session's tests have a network of their own: a port taken on the machine is free there, and a fixed-port hold and the display work",
  { skip },
  async () => {
    const port = await freePort();
    const machine = createServer();
    await new Promise<void>((resolve) => machine.listen(port, '127.0.0.1', resolve));
    try {
      // Inside: the machine's listener is out of reach, the port can be listened
      // on, its hold is taken, and the session's display answers.
      const inside = `
        const { connect, createServer } = await import('node:net');
        const { holdFixedPort, inTestNetwork } = await import(${JSON.stringify(server)});
        const reached = await new Promise((resolve) => {
          const socket = connect({ port: ${port}, host: '127.0.0.1' }, () => { socket.destroy(); resolve(true); });
          socket.on('error', () => resolve(false));
        });
        const release = await holdFixedPort(${port}, 10_000, 1_000);
        const own = createServer();
        await new Promise((resolve) => own.listen(${port}, '127.0.0.1', resolve));
        own.close();
        release();
        // The X connection setup, on the socket name clients try first (abstract).
        const display = /^:([0-9]+)/.exec(process.env.DISPLAY ?? '')?.[1];
        const x11 = await new Promise((resolve) => {
          const socket = connect({ path: '\\0/tmp/.X11-unix/X' + display }, () =>
            socket.write(Buffer.from([0x6c, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0])),
          );
          socket.once('data', (reply) => { socket.destroy(); resolve(reply[0] === 1 ? 'accepted' : 'refused'); });
          socket.on('error', (error) => resolve(error.code));
        });
        console.log(JSON.stringify({ reached, inTestNetwork: inTestNetwork(), x11}));`;
      const env: NodeJS.ProcessEnv = { ...process.env, CI: 'true' };
      delete env.VOLDRANE_TEST_NETNS;
      const { stdout } = await run(
        sessionRun,
        [process.execPath, '--input-type=module', '-e', inside],
        { env: { ...env, VOLDRANE_OWN_DISPLAY: '1' }, timeout: 120_000 },
      );
      assert.deepEqual(JSON.parse(stdout), {
        reached: false,
        inTestNetwork: true,
        x11: 'accepted',
      });
    } finally {
      await new Promise((resolve) => machine.close(resolve));
    }
  },
);

test(
  "a page in the session's own network counts itself online, as on the user's machine",
  { skip },
  async () => {
    const env: NodeJS.ProcessEnv = { ...process.env, CI: 'true' };
    delete env.VOLDRANE_TEST_NETNS;
    const page = 'data:text/html,<script>document.write("online=" + navigator.onLine)</script>';
    const { stdout } = await run(
      sessionRun,
      ['chromium', '--headless', '--no-sandbox', '--disable-gpu', '--dump-dom', page],
      { env, timeout: 180_000 },
    );
    assert.match(stdout, /online=true/);
    // Host names still resolve as connections look them up, from the hosts file.
    const lookup = `const dns = require('node:dns');
      dns.lookup('localhost', { hints: dns.ADDRCONFIG }, (error, address) =>
        console.log(error ? error.code : address));`;
    const resolved = await run(sessionRun, [process.execPath, '-e', lookup], {
      env,
      timeout: 120_000,
    });
    assert.equal(resolved.stdout.trim(), '127.0.0.1');
  },
);

test(
  "a session's display keeps answering after a session in another network started and ended its own",
  { skip },
  async () => {
    // Inside a session: a second session (another network) runs and ends, then
    // two clients in turn set up a connection to the first session's display:
    // the first one's leaving resets the server, which then serves the second
    // only if its socket file was left alone. A client that comes while the
    // server is still resetting is turned away (refused, reset or closed
    // without a word) and tries again, as X clients do; what must never happen
    // is a server that takes it and stays silent.
    const setup = `(path) => new Promise((resolve) => {
        const socket = connect({ path }, () =>
          socket.write(Buffer.from([0x6c, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0])));
        socket.once('data', (reply) => { socket.destroy(); resolve(reply[0] === 1 ? 'accepted' : 'refused'); });
        socket.on('error', (error) => resolve(error.code));
        socket.on('close', () => resolve('closed'));
        socket.setTimeout(120_000, () => { socket.destroy(); resolve('no answer within 120 s'); });
      })`;
    const settle = `async (path) => {
        const turnedAway = ['ECONNRESET', 'ECONNREFUSED', 'closed'];
        let answer = await setup(path);
        for (const until = Date.now() + 120_000; turnedAway.includes(answer) && Date.now() < until; )
          answer = await new Promise((r) => setTimeout(r, 50)).then(() => setup(path));
        return answer;
      }`;
    const inside = `
      const { connect } = await import('node:net');
      const { existsSync } = await import('node:fs');
      const { execFileSync } = await import('node:child_process');
      const setup = ${setup};
      const settle = ${settle};
      const env = { ...process.env, VOLDRANE_OWN_DISPLAY: '1' };
      delete env.VOLDRANE_TEST_NETNS;
      const other = execFileSync(${JSON.stringify(sessionRun)},
        [process.execPath, '-e', 'console.log(process.env.DISPLAY)'], { env }).toString().trim();
      const number = /^:([0-9]+)/.exec(process.env.DISPLAY ?? '')?.[1];
      const own = '\\0/tmp/.X11-unix/X' + number;
      const first = await settle(own);
      const second = await settle(own);
      console.log(JSON.stringify({
        sameNumber: other === process.env.DISPLAY,
        socketFile: existsSync('/tmp/.X11-unix/X' + number),
        first,
        second,
      }));`;
    const env: NodeJS.ProcessEnv = { ...process.env, CI: 'true', VOLDRANE_OWN_DISPLAY: '1' };
    delete env.VOLDRANE_TEST_NETNS;
    const { stdout } = await run(
      sessionRun,
      [process.execPath, '--input-type=module', '-e', inside],
      { env, timeout: 400_000 },
    );
    assert.deepEqual(JSON.parse(stdout), {
      sameNumber: false,
      socketFile: true,
      first: 'accepted',
      second: 'accepted',
    });
  },
);
