import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { after, before, test } from 'node:test';
import { startTestMailbox, type TestMailbox } from '@voldrane/pravelon-ingestion/test-mailbox';
import { runPravelon, type PravelonRun } from './test-process.ts';

const ADDRESS = 'dr.martin@cabinet.test';

let mailbox: TestMailbox;
let run: PravelonRun;
const events: Record<string, unknown>[] = [];
const cockpit = createServer((req, res) => {
  let body = '';
  req.on('data', (chunk: Buffer) => (body += chunk.toString('utf8')));
  req.on('end', () => {
    if (req.headers.authorization !== 'Bearer jeton-cockpit') return res.writeHead(401).end();
    if (req.method === 'POST' && req.url === '/api/events') events.push(JSON.parse(body));
    res.writeHead(204).end();
  });
});

before(async () => {
  mailbox = await startTestMailbox([], { user: ADDRESS, trusted: false });
  await new Promise<void>((resolve) => cockpit.listen(0, '127.0.0.1', resolve));
  const port = (cockpit.address() as { port: number }).port;
  run = await runPravelon({
    env: {
      NODE_EXTRA_CA_CERTS: mailbox.ca.certFile,
      PRAVELON_COCKPIT_URL: `http://127.0.0.1:${port}/`,
      PRAVELON_COCKPIT_TOKEN: 'jeton-cockpit',
      // A mailbox declared with a password the server refuses: its first fetch fails.
      PRAVELON_IMAP_USER: ADDRESS,
      PRAVELON_IMAP_PASS: 'mauvais-mot-de-passe',
      PRAVELON_IMAP_HOST: '127.0.0.1',
      PRAVELON_IMAP_PORT: String(mailbox.dovecot.imapsPort),
    },
  });
});

after(async () => {
  await run?.stop();
  await mailbox?.stop();
  cockpit.close();
});

test('the start report names the cockpit it reports to, without its token', () => {
  assert.match(
    run.stdout(),
    /^ {2}cockpit {4}http:\/\/127\.0\.0\.1:\d+ \(révocations \+ événements d'activité\)$/m,
  );
  assert.doesNotMatch(run.stdout(), /non connecté|jeton-cockpit/);
});

test('a failed fetch reaches the cockpit as an incident: the account id and the cause, nothing of the mail', async () => {
  const deadline = Date.now() + 180_000;
  while (!events.some((e) => e['type'] === 'incident')) {
    assert.ok(Date.now() < deadline, `no incident event:\n${run.stdout()}`);
    await new Promise((r) => setTimeout(r, 100));
  }
  const incident = events.find((e) => e['type'] === 'incident')!;
  assert.deepEqual(Object.keys(incident).sort(), ['accountId', 'at', 'detail', 'type']);
  assert.notEqual(incident['accountId'], ADDRESS);
  assert.match(String(incident['at']), /^\d{4}-\d\d-\d\dT/);
  assert.match(String(incident['detail']), /^[a-z-]+$/);
  assert.doesNotMatch(JSON.stringify(events), /mauvais-mot-de-passe/);
});
