// A stand-in for the local agent, for the shell's tests: answers a few
// methods the way the tests need, one JSON line per message.
import { spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { getHeapSpaceStatistics, getHeapStatistics } from 'node:v8';

if (process.env.SCRIPTED_AGENT_PIDFILE)
  writeFileSync(process.env.SCRIPTED_AGENT_PIDFILE, String(process.pid));
const write = (object) => process.stdout.write(JSON.stringify(object) + '\n');
const lines = createInterface({ input: process.stdin });
let key = null;
let first = true;

lines.on('line', (line) => {
  // As the agent does: the first line is the shell's key, or else a request
  // (an empty line when the shell has none).
  if (first && process.env.VOLDRANE_AGENT_KEY_STDIN === '1' && /^[0-9a-f]{64}$/.test(line)) {
    first = false;
    key = line;
    return;
  }
  first = false;
  if (line === '') return;
  const { id, method, params } = JSON.parse(line);
  switch (method) {
    case 'echo':
      return write({ id, result: params });
    case 'delay':
      return setTimeout(() => write({ id, result: params.tag }), params.ms);
    case 'fail':
      return write({ id, error: params.error ?? { message: params.message } });
    case 'raw':
      // Lines written as they are given.
      for (const text of params.lines) process.stdout.write(text + '\n');
      return write({ id, result: 'raw' });
    case 'event':
      write({ event: params.name, payload: params.payload });
      return write({ id, result: null });
    case 'stderr':
      process.stderr.write(Buffer.from(params.base64, 'base64'));
      return setTimeout(() => write({ id, result: null }), 50);
    case 'key':
      return write({ id, result: key });
    case 'env':
      return write({
        id,
        result: {
          data: process.env.VOLDRANE_AGENT_DATA_DIR ?? null,
          log: process.env.VOLDRANE_DIAGNOSTIC_LOG ?? null,
          version: process.env.VOLDRANE_APP_VERSION ?? null,
          keyStdin: process.env.VOLDRANE_AGENT_KEY_STDIN ?? null,
          updateOrigin: process.env.VOLDRANE_UPDATE_ORIGIN ?? null,
          identityIssuer: process.env.VOLDRANE_IDENTITY_ISSUER ?? null,
          mallocArenas: process.env.MALLOC_ARENA_MAX ?? null,
        },
      });
    case 'young': {
      // Short-lived records by the million, as a large synchronisation makes:
      // the size the young generation grew to under them, in MiB.
      let kept = 0;
      for (let round = 0; round < 100; round++) {
        const records = [];
        for (let i = 0; i < 100_000; i++) records.push({ i, text: `ligne ${i}` });
        kept += records.length;
      }
      const young = getHeapSpaceStatistics().find((s) => s.space_name === 'new_space');
      return write({ id, result: { records: kept, mib: young.space_size / 2 ** 20 } });
    }
    case 'old': {
      // Batches that live a while, as a synchronisation keeps its batches in
      // flight: most reach the old generation, then die there. The largest
      // the heap grew to under them, in MiB, and what stayed alive at most.
      const ring = new Array(64).fill(null);
      let peak = 0;
      for (let round = 0; round < 1_000; round++) {
        ring[round % ring.length] = Array.from({ length: 2_000 }, (_, i) => ({
          i,
          text: `ligne ${round} ${i}`,
        }));
        if (round % 20 === 0) peak = Math.max(peak, getHeapStatistics().total_heap_size);
      }
      return write({ id, result: { batches: ring.length, mib: peak / 2 ** 20 } });
    }
    case 'spawn':
      // A long-lived process of its own, as the PRAVELON agent would be.
      return write({ id, result: spawn('sleep', ['60'], { stdio: 'ignore' }).pid });
    case 'die':
      return process.exit(3);
    default:
      return write({ id, error: { message: `méthode inconnue : ${method}` } });
  }
});

lines.on('close', () => {
  if (process.env.SCRIPTED_AGENT_STUBBORN === '1') {
    setInterval(() => {}, 1000);
    return;
  }
  process.exit(0);
});
