import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { existsSync, writeFileSync } from 'node:fs';
import { createServer, type AddressInfo } from 'node:net';
import { join } from 'node:path';
import {
  freePort,
  makeTestCA,
  startDovecot,
  startSmtpServer,
  tempDir,
  writeMaildir,
  keyedAgentEnv,
  startAgent,
  type AgentProcess,
} from '@voldrane/testkit';
import { parseMessage } from '../mail/mime.ts';
import { sendJournalPath } from '../stores/send-journal.ts';

async function until<T>(probe: () => T | undefined | false, what: string, ms = 60_000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const found = probe();
    if (found) return found;
    if (Date.now() > deadline) throw new Error(`délai dépassé : ${what}`);
    await new Promise((r) => setTimeout(r, 10));
  }
}

test('an agent killed while the server takes a message does not send it again after its restart', async () => {
  const ca = makeTestCA();
  const { certFile, keyFile } = ca.issue('mail', ['IP:127.0.0.1']);
  const home = tempDir('voldrane-crash-home-');
  const data = tempDir('voldrane-crash-data-');
  writeMaildir(home.path, 'martin', '', 1, () => ({
    source: 'From: a@example.org\r\nSubject: bonjour\r\nMessage-ID: <m1@example.org>\r\n\r\nx\r\n',
  }));
  const dovecot = await startDovecot({
    certFile,
    keyFile,
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
  });
  // The message is recorded, then its acceptance waits: the agent is killed in between.
  const smtp = await startSmtpServer({
    tls: 'implicit',
    certFile,
    keyFile,
    users: { martin: 'pw' },
    dataReplyDelay: 5,
  });
  const key = randomBytes(32).toString('hex');
  const env = keyedAgentEnv(data.path, ca);
  let id = 0;
  const call = async (agent: AgentProcess, method: string, params: unknown) => {
    const n = ++id;
    agent.request(n, method, params);
    const reply = await agent.reply(n);
    if (reply.error) throw new Error(`${method} : ${JSON.stringify(reply.error)}`);
    return reply.result as Record<string, unknown>;
  };
  const open = async (agent: AgentProcess) => {
    agent.write(`${key}\n`);
    const { ref } = await call(agent, 'setSecret', { value: 'pw' });
    await call(agent, 'addAccount', {
      accountId: 'crash',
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
  let first: AgentProcess | undefined;
  let second: AgentProcess | undefined;
  try {
    first = startAgent(env);
    await open(first);
    first.request('envoi', 'sendMessage', {
      accountId: 'crash',
      message: { to: ['dr.lemoine@example.org'], subject: 'Compte rendu', body: 'Bonjour.' },
    });
    await until(() => smtp.received().length === 1, 'le message reçu par le serveur');
    await first.crash();

    second = startAgent(env);
    await open(second);
    // A mail check replays the queue, as the periodic one would.
    await call(second, 'checkMail', { accountId: 'crash' });
    let listed: Record<string, unknown>[] = [];
    const deadline = Date.now() + 180_000;
    while (Date.now() < deadline) {
      listed = (await call(second, 'listPendingActions', { accountId: 'crash' })) as never;
      if (listed.some((a) => typeof a.lastError === 'string')) break;
      await new Promise((r) => setTimeout(r, 200));
    }
    assert.equal(listed.length, 1);
    assert.match(String(listed[0]!.lastError), /^Envoi incertain/);
    assert.equal(listed[0]!.subject, 'Compte rendu');
    // Whatever the first attempt's fate, the server got one copy only.
    assert.equal(smtp.received().length, 1);
  } finally {
    first?.kill();
    second?.kill();
    await smtp.stop();
    await dovecot.stop();
    home.remove();
    data.remove();
    ca.remove();
  }
});

test('an agent killed before its send reached the server sends it after its restart, not held as uncertain', async () => {
  const ca = makeTestCA();
  const { certFile, keyFile } = ca.issue('mail', ['IP:127.0.0.1']);
  const home = tempDir('voldrane-crash-home-');
  const data = tempDir('voldrane-crash-data-');
  writeMaildir(home.path, 'martin', '', 1, () => ({
    source: 'From: a@example.org\r\nSubject: bonjour\r\nMessage-ID: <m1@example.org>\r\n\r\nx\r\n',
  }));
  const dovecot = await startDovecot({
    certFile,
    keyFile,
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
  });
  // The first server takes the connection and never answers: nothing of the message reaches it.
  const silent = createServer(() => {});
  let connections = 0;
  silent.on('connection', () => connections++);
  await new Promise<void>((resolve) => silent.listen(0, '127.0.0.1', resolve));
  const silentPort = (silent.address() as AddressInfo).port;
  const smtp = await startSmtpServer({
    tls: 'implicit',
    certFile,
    keyFile,
    users: { martin: 'pw' },
  });
  const key = randomBytes(32).toString('hex');
  const env = keyedAgentEnv(data.path, ca);
  let id = 0;
  const call = async (agent: AgentProcess, method: string, params: unknown) => {
    const n = ++id;
    agent.request(n, method, params);
    const reply = await agent.reply(n);
    if (reply.error) throw new Error(`${method} : ${JSON.stringify(reply.error)}`);
    return reply.result as Record<string, unknown>;
  };
  const open = async (agent: AgentProcess, smtpPort: number) => {
    agent.write(`${key}\n`);
    const { ref } = await call(agent, 'setSecret', { value: 'pw' });
    await call(agent, 'addAccount', {
      accountId: 'crash',
      fromAddress: 'martin@example.org',
      endpoints: {
        imapHost: '127.0.0.1',
        imapPort: dovecot.imapsPort,
        smtpHost: '127.0.0.1',
        smtpPort,
      },
      tls: { mode: 'implicit-tls' },
      username: 'martin',
      passwordSecretRef: ref,
    });
  };
  let first: AgentProcess | undefined;
  let second: AgentProcess | undefined;
  try {
    first = startAgent(env);
    await open(first, silentPort);
    first.request('envoi', 'sendMessage', {
      accountId: 'crash',
      message: { to: ['dr.lemoine@example.org'], subject: 'Pas encore parti', body: 'Bonjour.' },
    });
    await until(() => connections === 1, 'la connexion au serveur muet');
    await first.crash();

    second = startAgent(env);
    await open(second, smtp.port);
    // A mail check replays the queue, as the periodic one would.
    await call(second, 'checkMail', { accountId: 'crash' });
    let listed: Record<string, unknown>[] = [];
    const deadline = Date.now() + 180_000;
    while (Date.now() < deadline) {
      listed = (await call(second, 'listPendingActions', { accountId: 'crash' })) as never;
      if (listed.length === 0 || listed.some((a) => typeof a.lastError === 'string')) break;
      await new Promise((r) => setTimeout(r, 200));
    }
    assert.deepEqual(listed, []);
    const received = smtp.received();
    assert.equal(received.length, 1);
    assert.match(received[0]!.raw.toString(), /Subject: Pas encore parti/);
  } finally {
    first?.kill();
    second?.kill();
    silent.close();
    await smtp.stop();
    await dovecot.stop();
    home.remove();
    data.remove();
    ca.remove();
  }
});

test(
  'a send with 10 MiB attached, queued while the mail server is down, leaves once after a restart; a journal that cannot be read keeps no account closed',
  { timeout: 900_000 },
  async () => {
    const ca = makeTestCA();
    const { certFile, keyFile } = ca.issue('mail', ['IP:127.0.0.1']);
    const home = tempDir('voldrane-large-send-home-');
    const data = tempDir('voldrane-large-send-data-');
    writeMaildir(home.path, 'martin', '', 1, () => ({
      source:
        'From: a@example.org\r\nSubject: bonjour\r\nMessage-ID: <m1@example.org>\r\n\r\nx\r\n',
    }));
    const dovecot = await startDovecot({
      certFile,
      keyFile,
      homeRoot: home.path,
      users: [{ user: 'martin', password: 'pw' }],
    });
    // The server is down until the agent has been restarted: nothing listens on its port.
    const smtpPort = await freePort();
    let smtp: Awaited<ReturnType<typeof startSmtpServer>> | undefined;
    const scan = randomBytes(10 * 1_048_576);
    const key = randomBytes(32).toString('hex');
    const env = keyedAgentEnv(data.path, ca);
    const journal = sendJournalPath(join(data.path, 'envoi.offline.sqlite'));
    let id = 0;
    const call = async (agent: AgentProcess, method: string, params: unknown) => {
      const n = ++id;
      agent.request(n, method, params);
      const reply = await agent.reply(n);
      if (reply.error) throw new Error(`${method} : ${JSON.stringify(reply.error)}`);
      return reply.result as Record<string, unknown>;
    };
    const open = async (agent: AgentProcess) => {
      agent.write(`${key}\n`);
      const { ref } = await call(agent, 'setSecret', { value: 'pw' });
      await call(agent, 'addAccount', {
        accountId: 'envoi',
        fromAddress: 'martin@example.org',
        endpoints: {
          imapHost: '127.0.0.1',
          imapPort: dovecot.imapsPort,
          smtpHost: '127.0.0.1',
          smtpPort,
        },
        tls: { mode: 'implicit-tls' },
        username: 'martin',
        passwordSecretRef: ref,
      });
    };
    const pending = async (agent: AgentProcess) =>
      (await call(agent, 'listPendingActions', { accountId: 'envoi' })) as unknown as Record<
        string,
        unknown
      >[];
    const waitForPending = async (
      agent: AgentProcess,
      done: (l: Record<string, unknown>[]) => boolean,
      what: string,
    ) => {
      let listed: Record<string, unknown>[] = [];
      const deadline = Date.now() + 300_000;
      while (!done((listed = await pending(agent)))) {
        if (Date.now() > deadline)
          throw new Error(`délai dépassé : ${what} (${JSON.stringify(listed)})`);
        await new Promise((r) => setTimeout(r, 200));
      }
      return listed;
    };
    let agent: AgentProcess | undefined;
    /** Stops the agent as the session's end does and starts it again; the finally below ends either. */
    const restart = async () => {
      agent!.endInput();
      await agent!.exited();
      agent = startAgent(env);
      await open(agent);
      return agent;
    };
    try {
      agent = startAgent(env);
      await open(agent);
      await call(agent, 'sendMessage', {
        accountId: 'envoi',
        message: {
          to: ['dr.lemoine@example.org'],
          subject: 'Imagerie du patient',
          body: 'Ci-joint les images.',
          attachments: [
            {
              filename: 'imagerie.dcm',
              mimeType: 'application/dicom',
              dataBase64: scan.toString('base64'),
            },
          ],
        },
      });
      const tried = await waitForPending(
        agent,
        (l) => l.some((a) => typeof a.lastError === 'string'),
        "l'échec du premier essai",
      );
      assert.equal(tried.length, 1);

      smtp = await startSmtpServer({
        tls: 'implicit',
        certFile,
        keyFile,
        users: { martin: 'pw' },
        size: 64 * 1_048_576,
        port: smtpPort,
      });
      agent = await restart();
      await call(agent, 'checkMail', { accountId: 'envoi' });
      await waitForPending(agent, (l) => l.length === 0, "l'envoi parti");
      const [received, ...more] = smtp.received();
      assert.equal(more.length, 0);
      const [attached] = parseMessage(received!.raw).attachments;
      assert.equal(attached?.filename, 'imagerie.dcm');
      assert.ok(Buffer.from(attached!.contentBase64, 'base64').equals(scan));

      // A journal damaged while the agent was stopped: the account opens all the same.
      assert.ok(existsSync(journal));
      writeFileSync(journal, randomBytes(4096));
      agent = await restart();
      assert.deepEqual(await pending(agent), []);
      const folders = (await call(agent, 'listFolders', {
        accountId: 'envoi',
      })) as unknown as unknown[];
      assert.ok(folders.length > 0);
      assert.equal(smtp.received().length, 1);
    } finally {
      agent?.kill();
      await smtp?.stop();
      await dovecot.stop();
      home.remove();
      data.remove();
      ca.remove();
    }
  },
);
