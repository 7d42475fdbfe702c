import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { getCACertificates, setDefaultCACertificates } from 'node:tls';
import { builtPravelon } from '@pravelon/app-agent/test-process';
import {
  freePort,
  makeTestCA,
  startDovecot,
  startKeyring,
  tempDir,
  writeMaildir,
  type Keyring,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import type { AgentHooks } from '../catalogue/context.ts';
import { methodGroups, type GroupsUnderTest } from '../testing.ts';
import { accountsMethods } from './accounts.ts';
import { mailMethods } from './mail.ts';
import { pravelonMethods } from './pravelon.ts';

let ca: TestCA;
let keyring: Keyring;
let dovecot: RunningDovecot;
let home: { path: string; remove: () => void };
let data: { path: string; remove: () => void };
let port: number;
let agent: GroupsUnderTest;
const hooks = {} as AgentHooks;

const crlf = (text: string) => text.replace(/\r?\n/g, '\r\n');
const MESSAGES = [1, 2].map((n) =>
  crlf(
    `Message-ID: <cr-${n}@labo.test>\nFrom: Laboratoire <labo@bio.test>\nTo: martin@cabinet.test\nSubject: Résultats ${n}\nDate: Tue, 10 Mar 2026 0${n}:00:00 +0000\nContent-Type: text/plain; charset=utf-8\n\nHémoglobine glyquée : 6,${n} %.\n`,
  ),
);

async function until<T>(
  probe: () => Promise<T | undefined> | T | undefined,
  ms = 120_000,
): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const found = await probe();
    if (found !== undefined && found !== false) return found;
    if (Date.now() > deadline) throw new Error('délai dépassé');
    await new Promise((r) => setTimeout(r, 100));
  }
}

function agentOn(dataDir: string): GroupsUnderTest {
  const made = methodGroups([accountsMethods, mailMethods, pravelonMethods], hooks, {
    persistence: { dataDir } as never,
    pravelon: { port, handoverRetryMs: 200, newMailDelayMs: 200 },
  });
  made.stores.accounts.saveAccountRecord({
    account: {
      id: 'cab',
      type: 'imap',
      email: 'martin@cabinet.test',
      displayName: 'Cabinet',
      endpoints: { imapHost: '127.0.0.1', imapPort: dovecot.imapsPort },
      tls: { mode: 'implicit-tls' },
      auth: {
        kind: 'password',
        username: 'martin',
        passwordSecretRef: made.stores.secrets.set('pw'),
      },
    },
    identity: {},
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
    order: 0,
  });
  return made;
}

/** A page session, as the frame gets one: the agent's one-time entry, traded by the page. */
async function pageSession(): Promise<string> {
  const entry = (await agent.call('pravelonEntry')) as { url?: string };
  assert.ok(entry.url, JSON.stringify(entry));
  const traded = await fetch(`http://127.0.0.1:${port}/auth/entree`, {
    method: 'POST',
    headers: { origin: `http://127.0.0.1:${port}`, 'content-type': 'application/json' },
    body: JSON.stringify({ ticket: entry.url.split('#entree=')[1] }),
  });
  assert.equal(traded.status, 200);
  return ((await traded.json()) as { session: string }).session;
}

/** The PRAVELON front as its own page asks it, with the session the page holds. */
async function front(path: string): Promise<any> {
  const answer = await fetch(`http://127.0.0.1:${port}${path}`, {
    headers: { 'x-pravelon-session': await pageSession() },
  });
  assert.equal(answer.status, 200, path);
  return answer.json();
}

before(async () => {
  ca = makeTestCA('Voldrane Pravelon Test CA');
  setDefaultCACertificates([...getCACertificates('default'), ca.cert]);
  keyring = await startKeyring();
  const { root } = await builtPravelon();
  home = tempDir('voldrane-pravelon-home-');
  data = tempDir('voldrane-pravelon-data-');
  writeMaildir(home.path, 'martin', '', MESSAGES.length, (i) => ({ source: MESSAGES[i]! }));
  writeMaildir(home.path, 'martin', 'Trash');
  writeMaildir(home.path, 'martin', 'Archives');
  dovecot = await startDovecot({
    ...ca.issue('imap', ['IP:127.0.0.1']),
    homeRoot: home.path,
    users: [{ user: 'martin', password: 'pw' }],
  });
  port = await freePort();
  // What the PRAVELON child inherits: the program folder, the test CA and a keyring for its store key.
  process.env.VOLDRANE_PRAVELON_AGENT_ROOT = root;
  process.env.NODE_EXTRA_CA_CERTS = ca.certFile;
  for (const name of ['DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR'])
    if (keyring.env[name]) process.env[name] = keyring.env[name];
  process.env.VOLDRANE_IGC_SANTE_PEM = ca.certFile;
  agent = agentOn(data.path);
  await agent.call('addAccount', {
    accountId: 'cab',
    fromAddress: 'martin@cabinet.test',
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: 1,
    },
    tls: { mode: 'implicit-tls' },
    username: 'martin',
    passwordSecretRef: agent.stores.secrets.set('pw'),
  });
});

after(async () => {
  await agent?.close();
  await dovecot?.stop();
  await keyring?.stop();
  home?.remove();
  data?.remove();
});

test('the local agent pairs, starts and probes the PRAVELON agent', async () => {
  // The page is given the address only: the pairing token never leaves the agent.
  assert.deepEqual(await agent.call('pravelonPairing'), { baseUrl: `http://127.0.0.1:${port}` });
  assert.equal(await agent.call('pravelonResponds'), false);
  assert.ok(agent.logs.some((l) => l.startsWith('[pravelon] ne répond pas : connexion refusée')));

  await hooks.pravelonFirstStart();
  await until(() => agent.call('pravelonResponds'));
  const pid = Number(readFileSync(join(data.path, 'pravelon', 'agent.pid'), 'utf8'));
  assert.match(
    readFileSync(`/proc/${pid}/cmdline`, 'utf8'),
    /resources\/pravelon-agent\/dist\/main\.js/,
  );
  assert.deepEqual(await agent.call('pravelonSummaryEngine', { configSecretRef: '' }), {
    restarted: false,
  });
});

test('a Dovecot mailbox is handed over to the verified child, which fetches it', async () => {
  assert.deepEqual(await agent.call('pravelonProvisionAccount', { accountId: 'cab' }), {
    address: 'martin@cabinet.test',
  });
  const accounts = (await front('/api/accounts')) as {
    id: string;
    address: string;
    label: string;
  }[];
  const handed = accounts.find((a) => a.address === 'martin@cabinet.test');
  assert.equal(handed?.label, 'Cabinet');
  await until(async () => {
    const folders = (await front(`/api/folders?account=${handed!.id}`)) as {
      id: string;
      path: string;
    }[];
    const inbox = folders.find((f) => f.path === 'INBOX');
    if (!inbox) return undefined;
    const messages = (await front(
      `/api/messages?folder=${encodeURIComponent(inbox.id)}`,
    )) as unknown[];
    return messages.length === 2 || undefined;
  });
  const remembered = JSON.parse(readFileSync(join(data.path, 'pravelon-remis.json'), 'utf8'));
  assert.equal(remembered.length, 1);
});

test('new mail in a watched folder hands the account over again, which fetches it at once', async () => {
  const handed = ((await front('/api/accounts')) as { id: string; address: string }[]).find(
    (a) => a.address === 'martin@cabinet.test',
  )!;
  const inboxCount = async () => {
    const folders = (await front(`/api/folders?account=${handed.id}`)) as {
      id: string;
      path: string;
    }[];
    const inbox = folders.find((f) => f.path === 'INBOX')!;
    return ((await front(`/api/messages?folder=${encodeURIComponent(inbox.id)}`)) as unknown[])
      .length;
  };
  assert.equal(await inboxCount(), 2);
  await agent.call('subscribe', { accountId: 'cab', folder: 'INBOX' });
  execFileSync(
    'doveadm',
    ['-c', join(dovecot.server.dir, 'dovecot.conf'), 'save', '-u', 'martin', '-m', 'INBOX'],
    { input: MESSAGES[0]!.replace('cr-1@', 'cr-3@').replace('Résultats 1', 'Résultats 3') },
  );
  // Without the hand-over, the PRAVELON agent would not look again for 15 minutes.
  await until(async () => (await inboxCount()) === 3 || undefined);
});

test('the framed interface trashes and moves messages through the session', async () => {
  await agent.call('syncOpenedFolder', { accountId: 'cab', folder: 'INBOX' });
  const targets = (await agent.call('appFolderTargets', { account: 'Martin@Cabinet.test ' })) as {
    path: string;
  }[];
  assert.ok(targets.some((t) => t.path === 'Archives'));
  const act = (params: Record<string, unknown>) =>
    agent.call('appMessageAction', { account: 'martin@cabinet.test', folder: 'INBOX', ...params });

  assert.deepEqual(await act({ uid: 99, action: 'trash' }), { done: false, reason: 'not-found' });
  // The UID names whatever sits there: without the very Message-ID shown, nothing moves.
  for (const messageId of ['<autre@x>', 'autre@x', 'cr-1@labo.test', '', undefined])
    assert.deepEqual(
      await act({ uid: 1, ...(messageId !== undefined ? { messageId } : {}), action: 'trash' }),
      { done: false, reason: 'not-found' },
      String(messageId),
    );
  assert.deepEqual(
    await act({ uid: 1, messageId: '<cr-1@labo.test>', action: 'move', destFolder: 'INBOX' }),
    {
      done: false,
      reason: 'no-folder',
    },
  );
  await assert.rejects(act({ uid: 1, action: 'delete' }), { message: 'Geste inconnu.' });
  await assert.rejects(
    agent.call('appMessageAction', {
      account: 'x@y.test',
      folder: 'INBOX',
      uid: 1,
      action: 'trash',
    }),
    { message: 'Boîte inconnue de ce poste.' },
  );

  assert.deepEqual(await act({ uid: 1, messageId: '<cr-1@labo.test>', action: 'trash' }), {
    done: true,
  });
  assert.deepEqual(
    await act({ uid: 2, messageId: '<cr-2@labo.test>', action: 'move', destFolder: 'Archives' }),
    { done: true },
  );
  const search = (box: string) =>
    dovecot.doveadm(['search', '-u', 'martin', 'mailbox', box, 'all']).then((t) => t.trim());
  await until(
    async () => ((await search('Trash')) !== '' && (await search('Archives')) !== '') || undefined,
  );
  assert.equal((await search('INBOX')).split('\n').length, 1, 'only the newest stays in the inbox');
});

test('stopping the local agent stops the child and deletes the PID file', async () => {
  const pidFile = join(data.path, 'pravelon', 'agent.pid');
  const pid = Number(readFileSync(pidFile, 'utf8'));
  await agent.close();
  assert.equal(existsSync(pidFile), false);
  assert.throws(() => process.kill(pid, 0));
});

test('at the next start, the accounts handed over before are handed over again', async () => {
  agent = agentOn(data.path);
  try {
    await hooks.pravelonFirstStart();
    // The page's way in: the entry the agent asks of its child, traded as the page trades it.
    const entry = await until(async () => {
      const answer = (await agent.call('pravelonEntry')) as { url?: string };
      return answer.url;
    });
    assert.match(entry, new RegExp(`^http://127\\.0\\.0\\.1:${port}/#entree=[A-Za-z0-9_-]+$`));
    const session = await pageSession();
    const state = await until(async () => {
      const answer = await fetch(`http://127.0.0.1:${port}/api/health`, {
        headers: { 'x-pravelon-session': session },
      }).catch(() => null);
      if (answer?.status !== 200) return undefined;
      const { releves } = (await answer.json()) as {
        releves: { label: string; cause: string | null; intervalMinutes: number }[];
      };
      const cabinet = releves.find((r) => r.label === 'Cabinet');
      return cabinet && cabinet.cause !== 'not-reprovisioned' ? cabinet : undefined;
    }, 180_000);
    assert.equal(state.intervalMinutes, 15);
  } finally {
    await agent.close();
  }
});

// Whatever address it listens on, a program that answers 127.0.0.1 is the one the frame would reach.
for (const host of ['127.0.0.1', '0.0.0.0', '::']) {
  test(`a stranger listening on ${host} gets no password and no token, and is named`, async () => {
    const seen: string[] = [];
    const stranger = createServer((req, res) => {
      seen.push(`${req.method} ${req.url} ${req.headers.authorization ?? ''}`);
      res.writeHead(200, { 'content-type': 'application/json' }).end('{"ok":true}');
    });
    await new Promise<void>((resolve) => stranger.listen(port, host, resolve));
    const again = tempDir('voldrane-pravelon-data-');
    agent = agentOn(again.path);
    try {
      await hooks.pravelonFirstStart();
      await assert.rejects(agent.call('pravelonProvisionAccount', { accountId: 'cab' }), {
        message: /Agent Pravelon non vérifié/,
      });
      // The frame is neither shown nor given an entry: the panel says another program holds the port.
      assert.equal(await agent.call('pravelonResponds'), 'stranger');
      assert.deepEqual(await agent.call('pravelonEntry'), { refused: 'stranger' });
      assert.ok(agent.logs.some((l) => l.includes('tenu par un autre programme')));
      assert.deepEqual(seen, []);
    } finally {
      await agent.close();
      await new Promise<void>((resolve) => stranger.close(() => resolve()));
      again.remove();
    }
  });
}

test('the summary engine restarts the PRAVELON agent once per change, its key never logged', async () => {
  const stub = tempDir('voldrane-pravelon-stub-');
  const dist = join(stub.path, 'resources', 'pravelon-agent', 'dist');
  mkdirSync(dist, { recursive: true });
  // The stub writes what it was given, then waits to be stopped.
  writeFileSync(
    join(dist, 'main.js'),
    `require('node:fs').appendFileSync(${JSON.stringify(join(stub.path, 'runs'))}, (process.env.PRAVELON_HESTRAMO_URL ?? '-') + '\\n'); setInterval(() => {}, 1000);\n`,
  );
  writeFileSync(join(dist, 'package.json'), '{"type":"commonjs"}');
  const saved = process.env.VOLDRANE_PRAVELON_AGENT_ROOT;
  process.env.VOLDRANE_PRAVELON_AGENT_ROOT = stub.path;
  const again = tempDir('voldrane-pravelon-data-');
  agent = agentOn(again.path);
  try {
    const engine = agent.stores.secrets.set(
      JSON.stringify({ endpoint: 'https://ia.example', apiKey: 'cle-secrete' }),
    );
    const other = agent.stores.secrets.set(
      JSON.stringify({ endpoint: 'https://ia2.example', apiKey: 'cle-secrete-2' }),
    );
    const set = (configSecretRef: string) =>
      agent.call('pravelonSummaryEngine', { configSecretRef });
    const runs = join(stub.path, 'runs');
    const ran = (url: string) =>
      until(
        () =>
          (existsSync(runs) && readFileSync(runs, 'utf8').split('\n').includes(url)) || undefined,
      );
    assert.deepEqual(await set(engine), { restarted: false }, 'the first start');
    await ran('https://ia.example');
    assert.deepEqual(await set(engine), { restarted: false }, 'the same engine again');
    assert.deepEqual(await set(other), { restarted: true });
    await ran('https://ia2.example');
    assert.deepEqual(await set(''), { restarted: true });
    await ran('-');
    await hooks.pravelonFirstStart();
    assert.equal(readFileSync(runs, 'utf8'), 'https://ia.example\nhttps://ia2.example\n-\n');
    assert.ok(
      agent.logs.some((l) =>
        l.startsWith(
          '[pravelon] moteur du résumé rédigé branché : agent Pravelon relancé (premier démarrage il y a ',
        ),
      ),
    );
    assert.ok(agent.logs.some((l) => l.startsWith('[pravelon] moteur du résumé rédigé retiré')));
    assert.doesNotMatch(agent.logs.join('\n'), /cle-secrete/);
  } finally {
    await agent.close();
    process.env.VOLDRANE_PRAVELON_AGENT_ROOT = saved;
    again.remove();
    stub.remove();
  }
});
