// The real agent on a data folder of its own small disk (64 MiB), filled
// before a start, during a first synchronisation, under a draft and a send:
// it runs, reads what it holds, refuses each write as a full disk, loses
// nothing, and takes the same writes once space is freed, without a restart.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import {
  AGENT_ENTRY,
  keyedAgentEnv,
  makeTestCA,
  missingSmallDisk,
  skipUnlessPresent,
  startAgent,
  startDovecot,
  startSmallDisk,
  startSmtpServer,
  tempDir,
  writeMaildir,
  type AgentProcess,
  type SmallDisk,
} from '@voldrane/testkit';

const skip = skipUnlessPresent([missingSmallDisk()]);

/** What the free space is cut down to for a first start "with almost nothing left". */
const ALMOST_NOTHING = 300 * 1024;

interface Reply {
  result?: unknown;
  error?: { kind: string; message: string };
}

/** The agent on the disk's data folder, its key given on its input as the shell gives it. */
function agentOn(disk: SmallDisk, key: string, ca: { certFile: string }) {
  const agent = startAgent(keyedAgentEnv(disk.path, ca), {
    program: disk.program(process.execPath),
    script: AGENT_ENTRY,
  });
  agent.write(`${key}\n`);
  let id = 0;
  const ask = async (method: string, params: Record<string, unknown> = {}): Promise<Reply> => {
    const n = ++id;
    agent.request(n, method, params);
    return (await agent.reply(n)) as Reply;
  };
  const call = async (method: string, params: Record<string, unknown> = {}) => {
    const reply = await ask(method, params);
    if (reply.error) throw new Error(`${method} : ${JSON.stringify(reply.error)}`);
    return reply.result as any;
  };
  return { agent, ask, call };
}

const draft = (id: string, subject: string) => ({
  draft: { id, updatedAt: new Date().toISOString(), fields: { subject, bodyText: `${subject}.` } },
});

async function until<T>(probe: () => Promise<T | undefined | false>, what: string): Promise<T> {
  const deadline = Date.now() + 180_000;
  for (;;) {
    const found = await probe();
    if (found) return found;
    if (Date.now() > deadline) throw new Error(`délai dépassé : ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function stopped(agent: AgentProcess): Promise<void> {
  agent.endInput();
  await agent.exited();
}

test(
  'an agent started on a full disk reads what it holds, refuses writes as a full disk and takes them once space is freed',
  { skip },
  async () => {
    const cases: [
      string,
      (disk: SmallDisk, key: string, ca: { certFile: string }) => Promise<void>,
    ][] = [
      [
        'stores made at an earlier start, then the disk filled',
        async (disk, key, ca) => {
          const earlier = agentOn(disk, key, ca);
          await earlier.call('draftSave', draft('avant', 'Écrit avant'));
          await stopped(earlier.agent);
          disk.fill();
        },
      ],
      ['the first start ever, with almost nothing free', async (disk) => disk.fill(ALMOST_NOTHING)],
    ];
    for (const [name, before] of cases) {
      const disk = await startSmallDisk();
      const ca = makeTestCA();
      const key = randomBytes(32).toString('hex');
      let agent: AgentProcess | undefined;
      try {
        await before(disk, key, ca);
        const full = agentOn(disk, key, ca);
        agent = full.agent;
        const earlier = name.startsWith('stores made') ? ['Écrit avant'] : [];
        const subjects = async () =>
          ((await full.call('draftList')) as { fields: { subject: string } }[]).map(
            (d) => d.fields.subject,
          );
        assert.deepEqual(await subjects(), earlier, `${name}: what it holds reads`);
        // Filled to the last byte: whatever room the start found is gone too.
        disk.fill();
        const refused = await full.ask('draftSave', draft('plein', 'Écrit disque plein'));
        assert.equal(refused.error?.kind, 'disk-full', name);
        assert.deepEqual(await subjects(), earlier, `${name}: nothing half kept`);
        assert.deepEqual(await full.call('storesSetAside'), [], `${name}: nothing set aside`);

        disk.free();
        await full.call('draftSave', draft('plein', 'Écrit disque plein'));
        assert.deepEqual((await subjects()).sort(), [...earlier, 'Écrit disque plein'].sort());
        await stopped(agent);
        const log = agent.stderr();
        assert.doesNotMatch(log, /clé erronée|endommagé|mis de côté/, name);

        // The next start finds everything, nothing set aside.
        const again = agentOn(disk, key, ca);
        agent = again.agent;
        const kept = (await again.call('draftList')) as { fields: { subject: string } }[];
        assert.deepEqual(
          kept.map((d) => d.fields.subject).sort(),
          [...earlier, 'Écrit disque plein'].sort(),
          name,
        );
        assert.deepEqual(await again.call('storesSetAside'), [], name);
        await stopped(agent);
      } finally {
        agent?.kill();
        await disk.stop();
        ca.remove();
      }
    }
  },
);

/** A mailbox on Dovecot and, with `smtp`, the kit's SMTP server with the same login. */
async function mailServers(messages: number) {
  const ca = makeTestCA();
  const { certFile, keyFile } = ca.issue('mail', ['IP:127.0.0.1']);
  const home = tempDir('voldrane-full-disk-mail-');
  writeMaildir(home.path, 'martin', '', messages, (i) => ({
    source: `From: Dr Lemoine <lemoine@example.org>\r\nTo: martin@example.org\r\nSubject: Compte rendu ${i}\r\nDate: ${new Date(Date.UTC(2026, 0, 1) + i * 60_000).toUTCString().replace('GMT', '+0000')}\r\nMessage-ID: <cr-${i}@example.org>\r\n\r\n${'Compte rendu de consultation. '.repeat(20)}\r\n`,
  }));
  const dovecot = await startDovecot({
    certFile,
    keyFile,
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
  });
  const smtp = await startSmtpServer({
    tls: 'implicit',
    certFile,
    keyFile,
    users: { martin: 'pw' },
  });
  return {
    ca,
    dovecot,
    smtp,
    account: (passwordSecretRef: string) => ({
      accountId: 'cabinet',
      fromAddress: 'martin@example.org',
      endpoints: {
        imapHost: '127.0.0.1',
        imapPort: dovecot.imapsPort,
        smtpHost: '127.0.0.1',
        smtpPort: smtp.port,
      },
      tls: { mode: 'implicit-tls' },
      username: 'martin',
      passwordSecretRef,
    }),
    stop: async () => {
      await smtp.stop();
      await dovecot.stop();
      home.remove();
      ca.remove();
    },
  };
}

interface FirstSync {
  state: string;
  reason?: string;
  foldersDone: number;
  foldersTotal: number;
}

test(
  'a first synchronisation stopped by a full disk says so, waits for room and goes on once space is freed',
  { skip },
  async () => {
    const disk = await startSmallDisk();
    const servers = await mailServers(3_000);
    let agent: AgentProcess | undefined;
    try {
      const on = agentOn(disk, randomBytes(32).toString('hex'), servers.ca);
      agent = on.agent;
      const { ref } = await on.call('setSecret', { value: 'pw' });
      // Room for the account and the start of its cache, not for its 3,000 messages.
      disk.fill(1024 * 1024);
      await on.call('addAccount', servers.account(ref));
      const status = async () =>
        ((await on.call('firstSyncStatuses')) as Record<string, FirstSync>).cabinet;
      const held = await until(async () => {
        const s = await status();
        return s?.state === 'retrying' && s;
      }, 'la synchronisation arrêtée');
      assert.equal(held.reason, 'disk-full');
      assert.ok(held.foldersDone < held.foldersTotal, 'stopped before its end');
      // It waits for room, however long: no attempt spent, no stop.
      assert.equal((await status())?.state, 'retrying');

      disk.free();
      await until(async () => (await status())?.state === 'done', 'la synchronisation finie');
      const listed = await on.call('listMessages', {
        accountId: 'cabinet',
        folder: 'INBOX',
        options: { limit: 5_000 },
      });
      const rows = Array.isArray(listed) ? listed : (listed as { messages: unknown[] }).messages;
      assert.equal(rows.length, 3_000);
      await stopped(agent);
      assert.doesNotMatch(agent.stderr(), /premiere synchronisation interrompue : unknown/);
    } finally {
      agent?.kill();
      await servers.stop();
      await disk.stop();
    }
  },
);

test(
  'a send refused for a full disk stays to be sent, and goes once space is freed',
  { skip },
  async () => {
    const disk = await startSmallDisk();
    const servers = await mailServers(3);
    let agent: AgentProcess | undefined;
    try {
      const on = agentOn(disk, randomBytes(32).toString('hex'), servers.ca);
      agent = on.agent;
      const { ref } = await on.call('setSecret', { value: 'pw' });
      await on.call('addAccount', servers.account(ref));
      await until(
        async () =>
          ((await on.call('firstSyncStatuses')) as Record<string, FirstSync>).cabinet?.state ===
          'done',
        'la première synchronisation',
      );
      disk.fill();
      const message = {
        to: ['dr.lemoine@example.org'],
        subject: 'Compte rendu de consultation',
        body: 'Bonjour, voici le compte rendu.',
      };
      const refused = await on.ask('sendMessage', { accountId: 'cabinet', message });
      assert.equal(refused.error?.kind, 'disk-full');
      // Nothing half taken: no copy waits in the outbox to leave behind the user's back.
      assert.deepEqual(await on.call('listPendingActions', { accountId: 'cabinet' }), []);
      await on.call('checkMail', { accountId: 'cabinet' });
      assert.equal(servers.smtp.received().length, 0);

      disk.free();
      await on.call('sendMessage', { accountId: 'cabinet', message });
      await until(async () => servers.smtp.received().length === 1, 'le message reçu');
      assert.match(
        servers.smtp.received()[0]!.raw.toString(),
        /Subject: Compte rendu de consultation/,
      );
      await stopped(agent);
    } finally {
      agent?.kill();
      await servers.stop();
      await disk.stop();
    }
  },
);

test(
  'an account started on a full disk lists its mail, refuses its changes as a full disk and takes them once space is freed',
  { skip },
  async () => {
    const disk = await startSmallDisk();
    const servers = await mailServers(20);
    const key = randomBytes(32).toString('hex');
    let agent: AgentProcess | undefined;
    try {
      const first = agentOn(disk, key, servers.ca);
      agent = first.agent;
      const { ref } = await first.call('setSecret', { value: 'pw' });
      await first.call('addAccount', servers.account(ref));
      await until(
        async () =>
          ((await first.call('firstSyncStatuses')) as Record<string, FirstSync>).cabinet?.state ===
          'done',
        'la première synchronisation',
      );
      await stopped(agent);
      disk.fill();

      const on = agentOn(disk, key, servers.ca);
      agent = on.agent;
      // The page opens its accounts again at each start, their passwords kept in the stores.
      await on.call('addAccount', servers.account(ref));
      const inbox = async () => {
        const listed = await on.call('listMessages', {
          accountId: 'cabinet',
          folder: 'INBOX',
          options: { limit: 100 },
        });
        return (Array.isArray(listed) ? listed : listed.messages) as {
          id: string;
          flagged: boolean;
        }[];
      };
      const rows = await inbox();
      assert.equal(rows.length, 20);
      const flag = { accountId: 'cabinet', messageId: rows[0]!.id, flags: { flagged: true } };
      const refused = await on.ask('setMessageFlags', flag);
      assert.equal(refused.error?.kind, 'disk-full');

      disk.free();
      await on.call('setMessageFlags', flag);
      assert.equal((await inbox()).find((r) => r.id === flag.messageId)?.flagged, true);
      await stopped(agent);
      assert.doesNotMatch(agent.stderr(), /endommagé|mis de côté|clé erronée/);
    } finally {
      agent?.kill();
      await servers.stop();
      await disk.stop();
    }
  },
);
