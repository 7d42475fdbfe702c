// The real agent with a mailbox on a real Dovecot behind a path that
// misbehaves: a single drop is never seen by the person opening a message,
// a server that trickles or answers without end fails the opening with a
// kind the page words, within its limits and with the agent's memory
// bounded, and a call made while the connection is being made waits for it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  AgentReplyError,
  makeTestCA,
  peakResidentMiB,
  resetPeakResident,
  residentMiB,
  startDovecot,
  startFaultyMailPath,
  startKeyedAgent,
  tempDir,
  writeMaildir,
  type FaultyMailPath,
  type KeyedAgent,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import { MAX_ANSWER_BYTES, callDeadline } from '../mail/imap-limits.ts';

const MESSAGES = 6;
let ca: TestCA;
let home: { path: string; remove: () => void };
let dovecot: RunningDovecot;
let path: FaultyMailPath;
let agent: KeyedAgent;
/** Message ids by subject. */
const ids = new Map<string, string>();
const sizes = new Map<string, number>();
/** The account's password, kept once: the same settings open the account again over its cache. */
let passwordSecretRef: string;

function source(i: number): string {
  return `From: Dr Lemoine <lemoine@example.org>\r\nTo: martin@example.org\r\nSubject: Bilan ${i}\r\nDate: Mon, 02 Mar 2026 0${i}:00:00 +0100\r\nMessage-ID: <bilan-${i}@example.org>\r\n\r\nCompte rendu du bilan ${i}.\r\n`;
}

/** The account, opened (again) through the path. */
async function addAccount(): Promise<{ online: boolean }> {
  return agent.call('addAccount', {
    accountId: 'cabinet',
    fromAddress: 'martin@example.org',
    endpoints: { imapHost: '127.0.0.1', imapPort: path.port, smtpHost: '127.0.0.1', smtpPort: 1 },
    tls: { mode: 'implicit-tls' },
    username: 'martin',
    passwordSecretRef,
  });
}

/** The agent's last log lines, for a failure's message. */
const lastLines = () => agent.agent.stderr().trimEnd().split('\n').slice(-30).join('\n');

/** Opens a message as the reading pane does: its text, or the failure's kind. */
async function open(subject: string): Promise<{ text?: string; kind?: string }> {
  try {
    const message = await agent.call('getMessage', {
      accountId: 'cabinet',
      messageId: ids.get(subject),
    });
    return { text: message.text };
  } catch (error) {
    if (error instanceof AgentReplyError) return { kind: error.kind };
    throw error;
  }
}

before(async () => {
  ca = makeTestCA();
  home = tempDir('voldrane-faulty-home-');
  writeMaildir(home.path, 'martin', '', MESSAGES, (i) => ({ source: source(i) }));
  dovecot = await startDovecot({
    ...ca.issue('imap', ['IP:127.0.0.1']),
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
    extraConfig: `
mail_plugins = $mail_plugins quota
protocol imap {
  mail_plugins = $mail_plugins imap_quota
}
plugin {
  quota = count:User quota
  quota_rule = *:storage=10M
  quota_vsizes = yes
}
`,
  });
  const front = ca.issue('chemin', ['IP:127.0.0.1']);
  path = await startFaultyMailPath({
    upstream: { host: '127.0.0.1', port: dovecot.imapsPort },
    upstreamCa: ca.cert,
    cert: front.cert,
    key: front.key,
  });
  agent = startKeyedAgent(ca);
  passwordSecretRef = (await agent.call('setSecret', { value: 'pw' })).ref;
  assert.deepEqual(await addAccount(), { accountId: 'cabinet', online: true });
  for (;;) {
    const statuses = await agent.call('firstSyncStatuses');
    if (statuses.cabinet?.state === 'done') break;
    await new Promise((r) => setTimeout(r, 50));
  }
  const rows = await agent.call('listMessages', { accountId: 'cabinet', folder: 'INBOX' });
  for (const row of rows) {
    ids.set(row.subject, row.id);
    sizes.set(row.subject, row.size);
  }
  assert.equal(ids.size, MESSAGES);
});

after(async () => {
  if (agent) {
    agent.agent.kill();
    await agent.agent.exited();
    agent.data.remove();
  }
  await path?.close();
  await dovecot?.stop();
  home?.remove();
  ca?.remove();
});

test('a connection dropped while a message is fetched is made again, and the message opens', async () => {
  path.dropOnce(/UID FETCH \d+ .*BODY\.PEEK\[\]/);
  const opened = await open('Bilan 0');
  assert.equal(path.armed, 0, 'the connection was dropped under the fetch');
  assert.deepEqual(opened, { text: 'Compte rendu du bilan 0.\r\n' });
});

test('a server that trickles fails the opening as too slow, and the next opening goes through once it answers again', async () => {
  // A byte every 250 ms: the answer to this fetch needs more than a minute.
  path.trickle(250);
  const started = Date.now();
  try {
    assert.deepEqual(await open('Bilan 1'), { kind: 'server-slow' });
  } finally {
    path.trickle(null);
  }
  console.log(
    `trickle: the opening failed after ${Date.now() - started} ms, its deadline ${callDeadline(sizes.get('Bilan 1'))} ms`,
  );
  // The connection the deadline ended is made again for the next call.
  assert.deepEqual(await open('Bilan 2'), { text: 'Compte rendu du bilan 2.\r\n' }, lastLines());
});

test('an answer that never ends fails the opening as too large, the agent’s memory bounded', async (t) => {
  const pid = agent.agent.child.pid!;
  const cases: [string, Parameters<FaultyMailPath['endlessOnce']>[1]][] = [
    ['Bilan 3', { kind: 'line' }],
    ['Bilan 4', { kind: 'literal', size: 1_600_000_000 }],
  ];
  for (const [subject, shape] of cases) {
    await t.test(shape.kind, async () => {
      const before = residentMiB(pid).rss;
      resetPeakResident(pid);
      path.endlessOnce(/UID FETCH \d+ .*BODY\.PEEK\[\]/, shape);
      assert.deepEqual(await open(subject), { kind: 'server-answer-too-large' }, lastLines());
      const growth = peakResidentMiB(pid) - before;
      console.log(`endless ${shape.kind}: the agent grew by ${Math.round(growth)} MiB at most`);
      assert.ok(growth < MAX_ANSWER_BYTES / 2 ** 20, `${Math.round(growth)} MiB more`);
    });
  }
});

test('the quota asked while the account connects again waits for the connection', async () => {
  // Opened again over its cache: the answer comes at once, the connection behind it.
  path.hold(true);
  try {
    assert.deepEqual(await addAccount(), { accountId: 'cabinet', online: true });
    const quota = agent.call('mailboxQuota', { accountId: 'cabinet' });
    while (path.waiting === 0) await new Promise((r) => setTimeout(r, 20));
    path.hold(false);
    const answer = await quota;
    assert.equal(answer?.storage?.limitBytes, 10 * 2 ** 20);
  } finally {
    path.hold(false);
  }
});
