import assert from 'node:assert/strict';
import { createServer, type Server } from 'node:net';
import { test } from 'node:test';
import { freePort } from '@voldrane/testkit';
import { runPravelon } from './test-process.ts';

/** A port something else listens on, as another test's server or connection may hold it. */
async function takenPort(): Promise<{ port: number; server: Server }> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  return { port: typeof address === 'object' && address ? address.port : 0, server };
}

test('a free port taken before PRAVELON listens is left for another; a port asked for is not', async () => {
  const taken = await takenPort();
  try {
    const picked: number[] = [];
    const run = await runPravelon({}, async () => {
      const port = picked.length === 0 ? taken.port : await freePort();
      picked.push(port);
      return port;
    });
    try {
      assert.equal(picked.length, 2);
      assert.equal(run.port, picked[1]);
      assert.equal((await fetch(`${run.origin}/api/health`)).status < 500, true);
    } finally {
      await run.stop();
    }
    await assert.rejects(runPravelon({ port: taken.port }), /le port \d+ est déjà pris/);
  } finally {
    taken.server.close();
  }
});
