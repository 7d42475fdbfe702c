import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import {
  closeSync,
  existsSync,
  openSync,
  readdirSync,
  readFileSync,
  readSync,
  statSync,
  writeFileSync,
  writeSync,
} from 'node:fs';
import { join } from 'node:path';
import {
  makeTestCA,
  startDovecot,
  startSmtpServer,
  tempDir,
  writeMaildir,
  keyedAgentEnv,
  startAgent,
  type AgentProcess,
} from '@voldrane/testkit';
import { OfflineCache } from '../cache/offline-cache.ts';
import { DeferredQueue, type SendPayload } from '../deferred/deferred-actions.ts';
import { openOfflineCache } from './damaged-cache.ts';
import { SqlCipherOfflineStore } from './offline.ts';
import { readSendJournal, sendJournalPath, sendMarksPath } from './send-journal.ts';

const PAGE = 4096;

/** Inverts a run of bytes of a file from `at` on. */
function invert(path: string, at: number, count: number): void {
  const fd = openSync(path, 'r+');
  const bytes = Buffer.alloc(count);
  readSync(fd, bytes, 0, count, at);
  for (let i = 0; i < count; i++) bytes[i] = bytes[i]! ^ 0xff;
  writeSync(fd, bytes, 0, count, at);
  closeSync(fd);
}

/** The pages of the file that hold anything but cached messages (the schema, the waiting actions). */
function pagesToSpare(path: string, key: string): Set<number> {
  const store = new SqlCipherOfflineStore(path, key, () => {});
  try {
    const rows = store.database.all(
      `SELECT pageno FROM dbstat
       WHERE name NOT IN (SELECT name FROM sqlite_schema WHERE tbl_name IN ('messages'))`,
    ) as { pageno: number }[];
    return new Set(rows.map((r) => r.pageno));
  } finally {
    store.close();
  }
}

/**
 * Bytes inverted here and there among the cached messages' pages: the damage
 * the cache is set aside for, while the waiting actions stay readable.
 */
function damage(path: string, spare: Set<number>): void {
  const fd = openSync(path, 'r+');
  const size = statSync(path).size;
  for (let i = 1; i < 16; i++) {
    let at = PAGE + Math.floor(((size - PAGE) * i) / 16);
    while (spare.has(Math.floor(at / PAGE) + 1) && at + PAGE < size) at += PAGE;
    const byte = Buffer.alloc(1);
    readSync(fd, byte, 0, 1, at);
    byte[0] = byte[0]! ^ 0xff;
    writeSync(fd, byte, 0, 1, at);
  }
  closeSync(fd);
}

/** Dovecot under a test CA, holding the given number of short reports in martin's inbox. */
async function mailbox(messages: number, idPrefix: string, body = 'Compte rendu.') {
  const ca = makeTestCA();
  const { certFile, keyFile } = ca.issue('imap', ['IP:127.0.0.1']);
  const home = tempDir('voldrane-damage-home-');
  writeMaildir(home.path, 'martin', '', messages, (i) => ({
    source: `From: Dr Lemoine <lemoine@example.org>\r\nSubject: Bilan ${i}\r\nMessage-ID: <${idPrefix}${i}@example.org>\r\n\r\n${body}\r\n`,
  }));
  const dovecot = await startDovecot({
    certFile,
    keyFile,
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
  });
  return {
    ca,
    imapsPort: dovecot.imapsPort,
    stop: async () => {
      await dovecot.stop();
      home.remove();
      ca.remove();
    },
  };
}

/**
 * The steps of a test over the real agent and Dovecot: a call answered with
 * its reply, the account "abime" opened (its store key written first), and
 * a wait until its inbox holds all its mail.
 */
function accountSteps(imapsPort: number, key: string, messages: number) {
  let id = 0;
  const call = async (agent: AgentProcess, method: string, params: unknown = {}) => {
    const n = ++id;
    agent.request(n, method, params);
    return agent.reply(n);
  };
  const open = async (agent: AgentProcess) => {
    agent.write(`${key}\n`);
    const ref = ((await call(agent, 'setSecret', { value: 'pw' })).result as { ref: string }).ref;
    const reply = await call(agent, 'addAccount', {
      accountId: 'abime',
      fromAddress: 'martin@example.org',
      endpoints: {
        imapHost: '127.0.0.1',
        imapPort: imapsPort,
        smtpHost: '127.0.0.1',
        smtpPort: 1,
      },
      tls: { mode: 'implicit-tls' },
      username: 'martin',
      passwordSecretRef: ref,
    });
    assert.equal(reply.error, undefined);
  };
  /** Lists until the inbox holds all its mail; the failed answers met on the way. */
  const untilListed = async (agent: AgentProcess) => {
    const failures: unknown[] = [];
    for (const deadline = Date.now() + 180_000; Date.now() < deadline;) {
      const reply = await call(agent, 'listMessages', { accountId: 'abime', folder: 'INBOX' });
      if (reply.error) failures.push(reply.error);
      else if ((reply.result as unknown[]).length === messages) return failures;
      await new Promise((r) => setTimeout(r, 200));
    }
    throw new Error(`boîte jamais relue : ${JSON.stringify(failures.slice(-3))}`);
  };
  return { call, open, untilListed };
}

test(
  'a damaged offline cache is set aside and rebuilt from the server, its waiting send kept',
  { timeout: 180_000 },
  async () => {
    const server = await mailbox(300, 'b', `${'Compte rendu détaillé. '.repeat(20)}`);
    const data = tempDir('voldrane-damage-data-');
    const key = randomBytes(32).toString('hex');
    const env = keyedAgentEnv(data.path, server.ca);
    const { call, open, untilListed } = accountSteps(server.imapsPort, key, 300);
    const inbox = async (agent: AgentProcess) =>
      (await call(agent, 'listMessages', { accountId: 'abime', folder: 'INBOX' })).result as
        unknown[] | undefined;
    let first: AgentProcess | undefined;
    let second: AgentProcess | undefined;
    try {
      first = startAgent(env);
      await open(first);
      await untilListed(first);
      await call(first, 'setWorkOffline', { offline: true });
      const sent = await call(first, 'sendMessage', {
        accountId: 'abime',
        message: { to: ['dr.lemoine@example.org'], subject: 'Réponse au bilan', body: 'Merci.' },
      });
      assert.equal(sent.error, undefined);
      first.endInput();
      await first.exited();

      const file = join(data.path, 'abime.offline.sqlite');
      damage(file, pagesToSpare(file, key));
      const damaged = readFileSync(file);

      second = startAgent(env);
      await open(second);
      await inbox(second);
      // Whatever the first answers met, the inbox comes back whole from the server.
      await untilListed(second);
      const aside = readdirSync(data.path).filter((n) => n.startsWith('abime.offline.sqlite.'));
      assert.equal(aside.length, 1);
      assert.match(aside[0]!, /^abime\.offline\.sqlite\.endommage-/);
      assert.deepEqual(readFileSync(join(data.path, aside[0]!)), damaged);
      const said = second
        .stderr()
        .split('\n')
        .filter((l) => l.includes('endommagé'));
      assert.equal(said.length, 1);
      assert.match(
        said[0]!,
        /^\[magasin\] cache hors ligne du compte "abime" endommagé \(.+\) : mis de côté sous « abime\.offline\.sqlite\.endommage-.+ », reconstruit depuis le serveur, 1 action\(s\) en attente reprise\(s\)$/,
      );
      const waiting = (await call(second, 'listPendingActions', { accountId: 'abime' })).result as {
        subject: string;
      }[];
      assert.deepEqual(
        waiting.map((a) => a.subject),
        ['Réponse au bilan'],
      );
    } finally {
      first?.kill();
      second?.kill();
      await server.stop();
      data.remove();
    }
  },
);

/** The pages of the cache's tables that the account reads as it opens: its folders and their state. */
function openingPages(path: string, key: string): number[] {
  const store = new SqlCipherOfflineStore(path, key, () => {});
  try {
    const rows = store.database.all(
      "SELECT pageno FROM dbstat WHERE name IN ('folders', 'folder_state') ORDER BY pageno",
    ) as { pageno: number }[];
    return rows.map((r) => r.pageno);
  } finally {
    store.close();
  }
}

test(
  'a cache damaged at the pages the account reads as it opens is set aside at the next start and rebuilt from the server, and the user is told until the window has shown it',
  { timeout: 300_000 },
  async () => {
    const server = await mailbox(40, 'o');
    const data = tempDir('voldrane-opening-data-');
    const key = randomBytes(32).toString('hex');
    const env = keyedAgentEnv(data.path, server.ca);
    const { call, open, untilListed } = accountSteps(server.imapsPort, key, 40);
    const agents: AgentProcess[] = [];
    const started = () => {
      const agent = startAgent(env);
      agents.push(agent);
      return agent;
    };
    try {
      const first = started();
      await open(first);
      await untilListed(first);
      first.endInput();
      await first.exited();

      // 400 bytes of the first page that holds the folders, away from page 1.
      const file = join(data.path, 'abime.offline.sqlite');
      const page = openingPages(file, key).find((n) => n > 1)!;
      invert(file, (page - 1) * PAGE + 1_000, 400);
      const damaged = readFileSync(file);

      // The account opens at once, over a cache rebuilt from the server.
      const second = started();
      await open(second);
      assert.deepEqual(await untilListed(second), []);
      const aside = readdirSync(data.path).filter((n) => n.startsWith('abime.offline.sqlite.'));
      assert.equal(aside.length, 1);
      assert.deepEqual(readFileSync(join(data.path, aside[0]!)), damaged);
      await second.event('stores-set-aside');
      const told = [
        { file: 'abime.offline.sqlite', aside: join(data.path, aside[0]!), account: 'abime' },
      ];
      assert.deepEqual((await call(second, 'storesSetAside')).result, told);
      // Stopped before the window showed it: the next start still tells it.
      await second.crash();

      const third = started();
      third.write(`${key}\n`);
      assert.deepEqual((await call(third, 'storesSetAside')).result, told);
      await call(third, 'storesSetAsideShown', { asides: [told[0]!.aside] });
      assert.deepEqual((await call(third, 'storesSetAside')).result, []);
      third.endInput();
      await third.exited();

      const fourth = started();
      fourth.write(`${key}\n`);
      assert.deepEqual((await call(fourth, 'storesSetAside')).result, []);
      fourth.endInput();
      await fourth.exited();
    } finally {
      for (const agent of agents) agent.kill();
      await server.stop();
      data.remove();
    }
  },
);

test('a waiting send salvaged from a damaged cache keeps its uncertain mark', () => {
  const dir = tempDir('voldrane-salvage-');
  try {
    const path = join(dir.path, 'a.offline.sqlite');
    const key = randomBytes(32).toString('hex');
    const store = new SqlCipherOfflineStore(path, key, () => {});
    for (const id of ['a1', 'a2'])
      store.database.run(
        `INSERT INTO deferred_actions (id, type, created_at, attempts, payload_json)
         VALUES (?, 'send', ?, 1, '{"kind":"send"}')`,
        id,
        id,
      );
    store.database.run("INSERT INTO uncertain_sends VALUES ('a1')");
    store.close();
    const salvaged = openOfflineCache(path, key, () => {}, 'a', 'SQLITE_CORRUPT');
    assert.deepEqual(
      salvaged.database.all(
        `SELECT id, EXISTS (SELECT 1 FROM uncertain_sends WHERE action_id = id) AS uncertain
         FROM deferred_actions ORDER BY id`,
      ),
      [
        { id: 'a1', uncertain: 1 },
        { id: 'a2', uncertain: 0 },
      ],
    );
    salvaged.close();
  } finally {
    dir.remove();
  }
});

test(
  'a send queued before damage to the first page of the cache is not lost: sent, held as uncertain, or the user told',
  { timeout: 600_000 },
  async () => {
    const ca = makeTestCA();
    const { certFile, keyFile } = ca.issue('mail', ['IP:127.0.0.1']);
    const home = tempDir('voldrane-page1-home-');
    writeMaildir(home.path, 'martin', '', 3, (i) => ({
      source: `From: Dr Lemoine <lemoine@example.org>\r\nSubject: Bilan ${i}\r\nMessage-ID: <p${i}@example.org>\r\n\r\nCompte rendu.\r\n`,
    }));
    const dovecot = await startDovecot({
      certFile,
      keyFile,
      homeRoot: home.path,
      users: [{ user: 'martin', password: 'pw' }],
    });
    // Records a message, then waits before taking it: an agent killed in between
    // leaves a send that may have been delivered.
    const smtp = await startSmtpServer({
      tls: 'implicit',
      certFile,
      keyFile,
      users: { martin: 'pw' },
      dataReplyDelay: 5,
    });
    const received = (subject: string) =>
      smtp.received().filter((m) => m.raw.toString('utf8').includes(`Subject: ${subject}`)).length;
    /** Polls until the probe finds something; a timeout says what it last saw. */
    const until = async <T>(
      what: string,
      probe: () => Promise<{ found?: T; seen: unknown }>,
    ): Promise<T> => {
      let seen: unknown;
      for (const deadline = Date.now() + 240_000; Date.now() < deadline;) {
        const result = await probe();
        if (result.found !== undefined) return result.found;
        seen = result.seen;
        await new Promise((r) => setTimeout(r, 100));
      }
      throw new Error(`délai dépassé en attendant ${what} (vu : ${JSON.stringify(seen)})`);
    };
    const cases = [
      {
        name: 'queued while offline, never tried: sent after the rebuild',
        attempted: false,
        journalDamaged: false,
      },
      {
        name: 'killed while the server took it: held as uncertain, never sent twice',
        attempted: true,
        journalDamaged: false,
      },
      {
        name: 'its journal damaged too: the user is told a send may be lost',
        attempted: false,
        journalDamaged: true,
      },
    ];
    try {
      for (const [n, c] of cases.entries()) {
        const accountId = `page1-${n}`;
        // Plain ASCII, so that the subject reads as it stands in the received bytes.
        const subject = `Suite du bilan ${n}`;
        const data = tempDir('voldrane-page1-data-');
        const key = randomBytes(32).toString('hex');
        const env = keyedAgentEnv(data.path, ca);
        let id = 0;
        const call = async (agent: AgentProcess, method: string, params: unknown) => {
          const reply = await (agent.request(++id, method, params), agent.reply(id));
          assert.equal(reply.error, undefined, `${c.name}: ${method}`);
          return reply.result;
        };
        const open = async (agent: AgentProcess) => {
          agent.write(`${key}\n`);
          const { ref } = (await call(agent, 'setSecret', { value: 'pw' })) as { ref: string };
          await call(agent, 'addAccount', {
            accountId,
            fromAddress: 'martin@example.org',
            endpoints: {
              imapHost: '127.0.0.1',
              imapPort: dovecot.imapsPort,
              smtpHost: '127.0.0.1',
              smtpPort: smtp.port,
            },
            tls: { mode: 'implicit-tls' },
            username: 'martin',
            passwordSecretRef: ref,
          });
        };
        const pending = async (agent: AgentProcess) =>
          (await call(agent, 'listPendingActions', { accountId })) as Record<string, unknown>[];
        let first: AgentProcess | undefined;
        let second: AgentProcess | undefined;
        try {
          first = startAgent(env);
          await open(first);
          const message = { to: ['dr.lemoine@example.org'], subject, body: 'Merci, bien reçu.' };
          if (c.attempted) {
            first.request('envoi', 'sendMessage', { accountId, message });
            await until(`${c.name}: le message reçu par le serveur`, async () => ({
              found: received(subject) === 1 || undefined,
              seen: received(subject),
            }));
            await first.crash();
          } else {
            await call(first, 'setWorkOffline', { offline: true });
            await call(first, 'sendMessage', { accountId, message });
            first.endInput();
            await first.exited();
          }
          const file = join(data.path, `${accountId}.offline.sqlite`);
          const journal = sendJournalPath(file);
          // The journal holds the message sealed: neither its subject nor its body shows.
          const sealed = readFileSync(journal, 'utf8');
          assert.ok(!sealed.includes('Suite du bilan') && !sealed.includes('Merci'), c.name);
          // The log folded into the file first (as any later open does), so that
          // the damage meets the first page as it is read, not an older copy.
          new SqlCipherOfflineStore(file, key, () => {}).close();
          assert.equal(existsSync(`${file}-wal`), false, c.name);
          // Past the 16-byte salt: the first page no longer opens under the key.
          invert(file, 100, 64);
          if (c.journalDamaged) invert(journal, 40, 16);

          second = startAgent(env);
          await open(second);
          await call(second, 'setWorkOffline', { offline: false });
          await call(second, 'checkMail', { accountId });
          if (!c.attempted && !c.journalDamaged) {
            await until(`${c.name}: le message envoyé et la file vide`, async () => {
              const listed = await pending(second!);
              const sent = received(subject);
              return {
                found: (sent === 1 && listed.length === 0) || undefined,
                seen: { sent, listed },
              };
            });
          } else if (c.attempted) {
            const held = await until(`${c.name}: l'envoi retenu`, async () => {
              const listed = await pending(second!);
              const tried = listed.some((a) => typeof a.lastError === 'string');
              return { found: tried ? listed : undefined, seen: listed };
            });
            assert.equal(held.length, 1, c.name);
            assert.equal(held[0]!.subject, subject, c.name);
            assert.match(String(held[0]!.lastError), /^Envoi incertain/, c.name);
            assert.equal(received(subject), 1, c.name);
          } else {
            const listed = await pending(second);
            assert.deepEqual(
              listed.map((a) => [a.id, a.kind]),
              [['lost-send', 'lost-send']],
              c.name,
            );
            assert.equal(received(subject), 0, c.name);
            // Told until the user has read it, across a restart too.
            second.endInput();
            await second.exited();
            second = startAgent(env);
            await open(second);
            assert.deepEqual(
              (await pending(second)).map((a) => a.id),
              ['lost-send'],
              c.name,
            );
            await call(second, 'discardPendingAction', { accountId, actionId: 'lost-send' });
            assert.deepEqual(await pending(second), [], c.name);
          }
        } finally {
          first?.kill();
          second?.kill();
          data.remove();
        }
      }
    } finally {
      await smtp.stop();
      await dovecot.stop();
      home.remove();
      ca.remove();
    }
  },
);

test('a waiting send the salvage could not read comes back from the journal, once, with its mark', () => {
  const dir = tempDir('voldrane-journal-');
  try {
    const path = join(dir.path, 'a.offline.sqlite');
    const key = randomBytes(32).toString('hex');
    const store = openOfflineCache(path, key, () => {}, 'a');
    const queue = new DeferredQueue(new OfflineCache(store));
    const message = (subject: string) =>
      ({ from: 'martin@example.org', to: ['b@example.org'], subject, body: 'x' }) as never;
    const read = queue.sendOffline(message('lue'), null);
    const lost = queue.sendOffline(message('perdue'), null);
    const tried = queue.sendOffline(message('tentée'), null);
    queue.markUncertain(tried.id, true);
    // Rows a damaged page took with it.
    store.database.run('DELETE FROM deferred_actions WHERE id IN (?, ?)', lost.id, tried.id);
    store.close();
    const rebuilt = openOfflineCache(path, key, () => {}, 'a', 'SQLITE_CORRUPT');
    const again = new DeferredQueue(new OfflineCache(rebuilt));
    assert.deepEqual(
      again.list().map(({ id, payload }) => {
        const send = payload as SendPayload;
        return [id, send.message.subject, send.uncertain];
      }),
      [
        [read.id, 'lue', undefined],
        [lost.id, 'perdue', undefined],
        [tried.id, 'tentée', true],
      ],
    );
    assert.equal(rebuilt.sends?.lostAt, null);
    rebuilt.close();
  } finally {
    dir.remove();
  }
});

test('a cache opens whatever its send journal holds; the queue is kept and the journal written again from it', () => {
  const dir = tempDir('voldrane-journal-open-');
  try {
    const scan = randomBytes(10 * 1_048_576).toString('base64');
    const cases: [string, (journal: string, key: string) => void][] = [
      ['a waiting send of 10 MiB, as written', () => {}],
      ['bytes that are not a journal', (journal) => writeFileSync(journal, randomBytes(4096))],
      [
        'cut in half by a full disk',
        (journal) =>
          writeFileSync(journal, readFileSync(journal).subarray(0, statSync(journal).size / 2)),
      ],
      [
        'sealed under another key',
        (journal, key) => {
          const other = openOfflineCache(
            join(dir.path, 'autre.offline.sqlite'),
            randomBytes(32).toString('hex'),
            () => {},
            'autre',
          );
          new DeferredQueue(new OfflineCache(other)).sendOffline(
            { from: 'a@example.org', to: ['b@example.org'], subject: key, body: 'x' } as never,
            null,
          );
          other.close();
          writeFileSync(
            journal,
            readFileSync(sendJournalPath(join(dir.path, 'autre.offline.sqlite'))),
          );
        },
      ],
    ];
    for (const [n, [name, spoil]] of cases.entries()) {
      const accountId = `compte-${n}`;
      const path = join(dir.path, `${accountId}.offline.sqlite`);
      const journal = sendJournalPath(path);
      const key = randomBytes(32).toString('hex');
      const store = openOfflineCache(path, key, () => {}, accountId);
      const sent = new DeferredQueue(new OfflineCache(store)).sendOffline(
        {
          from: 'martin@example.org',
          to: ['dr.lemoine@example.org'],
          subject: 'Imagerie',
          body: 'ci-joint',
          attachments: [{ filename: 'scan.pdf', mimeType: 'application/pdf', contentBase64: scan }],
        } as never,
        null,
      );
      store.close();
      spoil(journal, key);
      // What a kill during a rewrite leaves, from this process's pid and another's.
      for (const pid of [process.pid, 4_194_000]) {
        writeFileSync(`${journal}.${pid}.tmp`, 'x');
        writeFileSync(`${sendMarksPath(journal)}.${pid}.tmp`, 'x');
      }
      writeFileSync(join(dir.path, `${accountId}.offline.sends.endommage.tmp`), 'kept');

      const lines: string[] = [];
      const opened = openOfflineCache(path, key, (line) => lines.push(line), accountId);
      const queue = new DeferredQueue(new OfflineCache(opened));
      assert.deepEqual(
        queue.list().map(({ id, payload }) => {
          const send = payload as SendPayload;
          return [id, send.message.attachments?.[0]?.contentBase64 === scan];
        }),
        [[sent.id, true]],
        name,
      );
      const reread = readSendJournal(journal, key);
      assert.equal(reread.state, 'read', name);
      assert.deepEqual(reread.state === 'read' && reread.sends.map((s) => s.id), [sent.id], name);
      assert.deepEqual(
        readdirSync(dir.path).filter((f) => f.startsWith(`${accountId}.`) && f.endsWith('.tmp')),
        [`${accountId}.offline.sends.endommage.tmp`],
        name,
      );
      assert.equal(opened.sends?.lostAt, null, name);
      assert.ok(
        lines.some((l) => l.includes('supprimée(s)')),
        name,
      );
      opened.close();
    }
  } finally {
    dir.remove();
  }
});
