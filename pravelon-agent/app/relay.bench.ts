// The front's relay against a store of many messages, run by hand
// (BENCH_MESSAGES, default 100000):
//   node pravelon-agent/app/relay.bench.ts
// Prints, side by side, GET /api/health straight on the inner API and
// through the front, then the same call's latency while a review rebuild
// of the whole account runs on the one event loop.
import { request } from 'node:http';
import { AgentService } from '@voldrane/pravelon-service';
import { openTestStore } from '@voldrane/pravelon-service/test-store';
import { freePort } from '@voldrane/testkit';
import { createAgentServer } from './api/server.ts';
import { fallbackJournal } from './front-library.ts';
import { startFront } from './front.ts';
import { createLocalSessions } from './local-session.ts';
import { entryTicket, tradeTicket } from './test-process.ts';

const count = Number(process.env.BENCH_MESSAGES ?? 100_000);
const rounds = 300;
const day = 86_400_000;

const db = openTestStore({ plaintext: true });
const seeded = performance.now();
db.store.transaction(() => {
  for (let i = 0; i < count; i++)
    db.add({
      id: `bench-${i}`,
      from: { address: `labo${i % 400}@bio.test`, kind: 'email', name: `Laboratoire ${i % 400}` },
      subject: `Résultats ${i}`,
      date: new Date(Date.now() - 20 * day + Math.floor((i * 20 * day) / count)).toISOString(),
      bodyText: `Glycémie à jeun : 1,${i % 90} g/l.\nConclusion : ${i % 7 === 0 ? 'à recontrôler' : 'normale'}.`,
    });
});
console.log(`${count} messages en ${Math.round(performance.now() - seeded)} ms`);

const service = new AgentService(db.store, { journal: () => {} });
const port = await freePort();
const api = await createAgentServer({
  service,
  allowedOrigins: [`http://127.0.0.1:${port}`],
  journal: () => {},
});
const PAIRING = 'j'.repeat(64);
const local = createLocalSessions({ pairedToken: (token) => token === PAIRING });
const front = await startFront({
  port,
  pageSession: local.holds,
  slots: { entry: local.handle },
  apiUrl: api.url,
  apiToken: api.token,
  webRoot: '/nonexistent',
  proxyTimeoutMs: 600_000,
  library: {
    journal: fallbackJournal(() => {}),
    errorPage: (kind) => ({ status: 500, contentType: 'text/plain', body: kind }),
  },
  log: () => {},
});
// The page's session, as the workstation's frame gets it.
const session = await tradeTicket(front.origin, await entryTicket(front.origin, PAIRING));

function get(url: string, headers: Record<string, string>): Promise<number> {
  const started = performance.now();
  return new Promise((resolve, reject) => {
    request(url, { headers, agent: false }, (res) => {
      res.resume();
      res.on('end', () => resolve(performance.now() - started));
    })
      .on('error', reject)
      .end();
  });
}

const direct = () => get(`${api.url}/api/health`, { authorization: `Bearer ${api.token}` });
const relayed = () => get(`http://127.0.0.1:${port}/api/health`, { 'x-pravelon-session': session });

function summary(times: number[]): string {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
  return `médiane ${at(0.5).toFixed(2)} ms, p95 ${at(0.95).toFixed(2)} ms, max ${at(1).toFixed(2)} ms`;
}

async function series(call: () => Promise<number>): Promise<number[]> {
  const times: number[] = [];
  for (let i = 0; i < rounds; i++) times.push(await call());
  return times;
}

await series(relayed);
console.log(`/api/health direct      : ${summary(await series(direct))}`);
console.log(`/api/health par le front: ${summary(await series(relayed))}`);

const during: number[] = [];
let rebuilding = true;
const rebuild = (async () => {
  const started = performance.now();
  await get(`${api.url}/api/review?account=${db.accountId}`, {
    authorization: `Bearer ${api.token}`,
  });
  rebuilding = false;
  return performance.now() - started;
})();
while (rebuilding) {
  during.push(await relayed());
  await new Promise((r) => setTimeout(r, 10));
}
console.log(`revue reconstruite en   : ${(await rebuild).toFixed(0)} ms`);
console.log(`/api/health pendant     : ${summary(during)} (${during.length} appels)`);

await front.close();
await api.close();
db.close();
