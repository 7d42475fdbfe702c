import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { readFileSync, statSync, truncateSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  keyedAgentEnv,
  makeTestCA,
  startAgent,
  startDovecot,
  tempDir,
  writeMaildir,
  type AgentProcess,
} from '@voldrane/testkit';

const MESSAGES = 40;

test(
  'a damaged settings store and a feeds store cut in half: the agent starts, the mail is served and the user is told what was set aside',
  { timeout: 240_000 },
  async () => {
    const ca = makeTestCA();
    const { certFile, keyFile } = ca.issue('imap', ['IP:127.0.0.1']);
    const home = tempDir('voldrane-damage-home-');
    const data = tempDir('voldrane-damage-data-');
    writeMaildir(home.path, 'martin', '', MESSAGES, (i) => ({
      source: `From: Dr Lemoine <lemoine@example.org>\r\nSubject: Bilan ${i}\r\nMessage-ID: <s${i}@example.org>\r\n\r\nCompte rendu.\r\n`,
    }));
    const dovecot = await startDovecot({
      certFile,
      keyFile,
      homeRoot: home.path,
      users: [{ user: 'martin', password: 'pw' }],
    });
    const key = randomBytes(32).toString('hex');
    const env = keyedAgentEnv(data.path, ca);
    let id = 0;
    const call = async (agent: AgentProcess, method: string, params: unknown = {}) => {
      const n = ++id;
      agent.request(n, method, params);
      const reply = await agent.reply(n);
      if (reply.error) throw new Error((reply.error as { message: string }).message);
      return reply.result;
    };
    const openAccount = async (agent: AgentProcess, passwordSecretRef: string) =>
      call(agent, 'addAccount', {
        accountId: 'martin',
        fromAddress: 'martin@example.org',
        endpoints: {
          imapHost: '127.0.0.1',
          imapPort: dovecot.imapsPort,
          smtpHost: '127.0.0.1',
          smtpPort: 1,
        },
        tls: { mode: 'implicit-tls' },
        username: 'martin',
        passwordSecretRef,
      });
    /** Lists the inbox until it holds all its mail (the first synchronisation runs meanwhile). */
    const untilListed = async (agent: AgentProcess) => {
      for (const deadline = Date.now() + 180_000; Date.now() < deadline;) {
        const listed = (await call(agent, 'listMessages', {
          accountId: 'martin',
          folder: 'INBOX',
        })) as unknown[];
        if (listed.length === MESSAGES) return;
        await new Promise((r) => setTimeout(r, 200));
      }
      throw new Error('boîte jamais lue en entier');
    };
    let first: AgentProcess | undefined;
    let second: AgentProcess | undefined;
    try {
      first = startAgent(env);
      first.write(`${key}\n`);
      const ref = ((await call(first, 'setSecret', { value: 'pw' })) as { ref: string }).ref;
      await openAccount(first, ref);
      await untilListed(first);
      first.endInput();
      assert.equal((await first.exited()).code, 0);

      // One byte of the settings' second page, and the second half of the feeds.
      const settings = join(data.path, 'settings.sqlite');
      const bytes = readFileSync(settings);
      bytes[4096 + 200] = bytes[4096 + 200]! ^ 0xff;
      writeFileSync(settings, bytes);
      const feeds = join(data.path, 'feeds.sqlite');
      truncateSync(feeds, statSync(feeds).size / 2);

      second = startAgent(env);
      second.write(`${key}\n`);
      const aside = (await call(second, 'storesSetAside')) as { file: string; aside: string }[];
      assert.deepEqual(
        aside.map((s) => s.file),
        ['settings.sqlite', 'feeds.sqlite'],
      );
      for (const s of aside) assert.match(s.aside, new RegExp(`/${s.file}\\.endommage-`));
      await openAccount(second, ref);
      await untilListed(second);
      assert.ok(await call(second, 'getSettings'));
      second.endInput();
      assert.equal((await second.exited()).code, 0);
    } finally {
      first?.kill();
      second?.kill();
      await dovecot.stop();
      home.remove();
      data.remove();
      ca.remove();
    }
  },
);
