import { test, mock } from 'node:test';
import assert from 'node:assert/strict';
import { createMemoryStoresFactory } from '../stores/account-files.ts';
import {
  Chain,
  reconnectDelay,
  type FirstSyncStatus,
  type SessionConnection,
} from './session-options.ts';
import { MailSession } from './mail-session.ts';
import { OfflineCache } from '../cache/offline-cache.ts';
import { SearchTextCache } from '../messages/search-text.ts';
import { offlineSession, testEnvelope, testFolder } from '../testing.ts';
import { accountRefusal, isTransient } from './errors.ts';
import { TokenLoginNotOfferedError } from '../mail/error-kinds.ts';
import { renameFolder } from '../folders/folder-actions.ts';
import { ENVELOPE_BATCH } from '../cache/envelope-sync.ts';
import type { EarlyReads } from '../mail/imap-transport.ts';
import { MailSessionManager } from './manager.ts';
import { agentEvents } from '../catalogue/events.ts';
import { AccountOpenings } from '../catalogue/accounts-opening.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import type { AccountStatus } from '@voldrane/contract/account-status';

test('reconnection waits 5, 15, 30 then 60 s; at least 5 min after an unavailable login', () => {
  const unavailable = Object.assign(new Error('Command failed'), {
    serverResponseCode: 'UNAVAILABLE',
    authenticationFailed: true,
  });
  const cases: [number, unknown, number][] = [
    [0, undefined, 5_000],
    [1, undefined, 15_000],
    [2, undefined, 30_000],
    [3, undefined, 60_000],
    [9, undefined, 60_000],
    [0, unavailable, 300_000],
    [5, { responseText: 'Server Temporarily Unavailable' }, 300_000],
  ];
  for (const [attempt, cause, delay] of cases) assert.equal(reconnectDelay(attempt, cause), delay);
});

test('only unavailable logins, unreachable hosts and time-outs are transient', () => {
  const cases: [unknown, boolean][] = [
    [{ serverResponseCode: 'UNAVAILABLE', authenticationFailed: true }, true],
    [{ code: 'ECONNREFUSED' }, true],
    [{ code: 'ETIMEDOUT' }, true],
    [{ authenticationFailed: true, responseText: 'Authentication failed.' }, false],
    [{ authenticationFailed: true, code: 'ETIMEDOUT' }, false],
    [{ code: 'CERT_HAS_EXPIRED' }, false],
  ];
  for (const [error, transient] of cases)
    assert.equal(isTransient(error), transient, JSON.stringify(error));
});

test('only refused credentials, an untrusted certificate and a sign-in not offered stop the retries', () => {
  const cases: [unknown, string | null][] = [
    [{ authenticationFailed: true, responseText: 'Authentication failed.' }, 'auth-failed'],
    [{ serverResponseCode: 'AUTHENTICATIONFAILED', responseStatus: 'NO' }, 'auth-failed'],
    [{ serverResponseCode: 'UNAVAILABLE', authenticationFailed: true }, null],
    [{ code: 'CERT_HAS_EXPIRED' }, 'tls-certificate-untrusted'],
    [new TokenLoginNotOfferedError(), 'token-not-offered'],
    [{ code: 'ECONNREFUSED' }, null],
    [{ code: 'ETIMEDOUT' }, null],
    // A connection reset during the login, or any failure of no known kind: tried again.
    [Object.assign(new Error('read ECONNRESET'), { code: 'ECONNRESET' }), null],
    [new Error('Connection not available'), null],
    [Object.assign(new Error('disque plein'), { code: 'ENOSPC' }), null],
  ];
  for (const [error, refusal] of cases)
    assert.equal(accountRefusal(error), refusal, JSON.stringify(error));
});

/** A server with one INBOX whose snapshots can be made to fail or to wait. */
function fakeConnection(behaviour: {
  snapshot: (path: string) => Promise<void>;
  folders?: string[];
  onClose?: (listener: () => void) => void;
}): SessionConnection {
  return {
    capabilities: { idle: false, uidMove: true, specialUse: true, acl: false },
    namespaces: null,
    onClose: behaviour.onClose ?? (() => {}),
    close: async () => {},
    getQuota: async () => null,
    listMailboxes: async () =>
      (behaviour.folders ?? ['INBOX']).map((path) => ({
        path,
        name: path,
        delimiter: '/',
        flags: [],
        specialUse: null,
        subscribed: true,
      })),
    getMyRights: async () => null,
    createMailbox: async (p: string) => p,
    renameMailbox: async (_p: string, n: string) => n,
    deleteMailbox: async () => {},
    moveMessages: async () => {},
    copyMessages: async () => {},
    fetchUidSnapshot: async (path: string) => {
      await behaviour.snapshot(path);
      return { uidValidity: 1, uidNext: 1, uids: [], flags: {} };
    },
    fetchEnvelopes: async () => [],
  } as unknown as SessionConnection;
}

function session(accountId: string, connection: SessionConnection, gate = new Chain()) {
  const statuses: FirstSyncStatus[] = [];
  const logs: string[] = [];
  const s = new MailSession({
    accountId,
    stores: createMemoryStoresFactory()(accountId),
    workOffline: false,
    connect: async () => connection,
    createSender: () => {
      throw new Error('no sender');
    },
    firstSyncGate: gate,
    log: (l) => logs.push(l),
    hooks: {
      accountStatus: () => {},
      firstSync: (status) => statuses.push(status),
      messagesChanged: () => {},
    },
  });
  return { session: s, statuses, logs };
}

const turn = () => new Promise<void>((resolve) => setImmediate(resolve));
async function until(check: () => boolean): Promise<void> {
  for (let i = 0; i < 10_000 && !check(); i++) await turn();
  assert.ok(check(), 'condition never met');
}

test('a first synchronisation retries after 15 s, 60 s and 5 min, then stops; resuming starts it again', async () => {
  mock.timers.enable({ apis: ['setTimeout', 'setInterval', 'Date'], now: 0 });
  try {
    let failing = true;
    const connection = fakeConnection({
      snapshot: async () => {
        if (failing) throw Object.assign(new Error('timed out'), { code: 'ETIMEDOUT' });
      },
    });
    const { session: s, statuses, logs } = session('retry', connection);
    await s.open();
    const states = () => statuses.map((st) => st.state).join(',');
    await until(() => statuses.at(-1)?.state === 'retrying');
    assert.equal(statuses.at(-1)!.nextRetryAt, new Date(15_000).toISOString());
    assert.equal(statuses.at(-1)!.reason, 'timeout');
    assert.ok(
      logs.includes(
        '[voldrane-ingest-agent] premiere synchronisation interrompue : timeout — nouvel essai dans 15 s',
      ),
    );
    for (const delay of [15_000, 60_000]) {
      const seen = statuses.length;
      mock.timers.tick(delay);
      await until(() => statuses.length > seen && statuses.at(-1)!.state === 'retrying');
    }
    const seen = statuses.length;
    mock.timers.tick(300_000);
    await until(() => statuses.length > seen && statuses.at(-1)!.state !== 'running');
    assert.equal(s.firstSyncStatus!.state, 'stopped');
    assert.equal(states(), 'running,retrying,running,retrying,running,retrying,running,stopped');

    failing = false;
    s.firstSyncResume();
    await until(() => statuses.at(-1)?.state === 'done');
    assert.deepEqual(
      { ...statuses.at(-1) },
      { state: 'done', foldersDone: 1, foldersTotal: 1, messagesReceived: 0 },
    );
    await s.close();
  } finally {
    mock.timers.reset();
  }
});

test('a first synchronisation that loses its connection between folders is not done', async () => {
  const cases = [
    { how: 'session closed', state: 'stopped', log: 'interrompue : session-closed' },
    { how: 'connection lost', state: 'retrying', log: 'nouvel essai dans 15 s' },
  ];
  for (const { how, state, log } of cases) {
    // The inbox is read first, alone; the connection goes while it is on the wire.
    const inboxAsked = Promise.withResolvers<void>();
    const inboxAnswer = Promise.withResolvers<void>();
    let dropped = () => {};
    const connection = fakeConnection({
      folders: ['INBOX', 'Archives'],
      snapshot: async (path) => {
        if (path !== 'INBOX') return;
        inboxAsked.resolve();
        await inboxAnswer.promise;
      },
      onClose: (listener) => (dropped = listener),
    });
    const { session: s, statuses, logs } = session(how.replace(' ', '-'), connection);
    await s.open();
    await inboxAsked.promise;
    const closing = how === 'session closed' ? s.close() : (dropped(), null);
    inboxAnswer.resolve();
    await closing;
    await until(() => ['stopped', 'retrying', 'done'].includes(s.firstSyncStatus!.state));
    assert.equal(s.firstSyncStatus!.state, state, how);
    assert.equal(s.firstSyncStatus!.foldersDone, 0, how);
    assert.ok(!statuses.some((st) => st.state === 'done'), how);
    assert.ok(
      logs.some((l) => l.includes(log)),
      `${how}: ${logs.join(' | ')}`,
    );
    await s.close();
  }
});

test('a waiting retry wakes on demand', async () => {
  let failing = true;
  const { session: s, statuses } = session(
    'wake',
    fakeConnection({
      snapshot: async () => {
        if (failing) throw Object.assign(new Error('x'), { code: 'ECONNREFUSED' });
      },
    }),
  );
  await s.open();
  await until(() => s.firstSyncStatus?.state === 'retrying');
  failing = false;
  s.firstSyncResume();
  await until(() => s.firstSyncStatus?.state === 'done');
  assert.equal(statuses.filter((st) => st.state === 'retrying').length, 1);
  await s.close();
});

test('new credentials go on with a first synchronisation at once, not at its next retry', async () => {
  let failing = true;
  const { session: s } = session(
    'neuf',
    fakeConnection({
      snapshot: async () => {
        if (failing) throw Object.assign(new Error('x'), { code: 'ECONNREFUSED' });
      },
    }),
  );
  await s.open();
  await until(() => s.firstSyncStatus?.state === 'retrying');
  failing = false;
  assert.equal(await s.useNewCredentials(), 'online');
  await until(() => s.firstSyncStatus?.state === 'done');
  await s.close();
});

test('the first synchronisations of two accounts never run at the same time', async () => {
  let active = 0;
  let most = 0;
  const slow = () =>
    fakeConnection({
      snapshot: async () => {
        active++;
        most = Math.max(most, active);
        for (let i = 0; i < 20; i++) await turn();
        active--;
      },
    });
  const gate = new Chain();
  const a = session('a', slow(), gate);
  const b = session('b', slow(), gate);
  await Promise.all([a.session.open(), b.session.open()]);
  await until(
    () =>
      a.session.firstSyncStatus?.state === 'done' && b.session.firstSyncStatus?.state === 'done',
  );
  assert.equal(most, 1);
  await Promise.all([a.session.close(), b.session.close()]);
});

test('after a lost connection, refused credentials are never tried again until new ones come', async () => {
  let lose!: () => void;
  let refuse = false;
  let logins = 0;
  const connection = {
    ...fakeConnection({ snapshot: async () => {} }),
    onClose: (callback: () => void) => {
      lose = callback;
    },
  } as SessionConnection;
  const statuses: AccountStatus[] = [];
  const logs: string[] = [];
  const s = new MailSession({
    accountId: 'refus',
    stores: createMemoryStoresFactory()('refus'),
    workOffline: false,
    connect: async () => {
      logins++;
      if (refuse)
        throw Object.assign(new Error('Command failed'), {
          authenticationFailed: true,
          responseText: 'Authentication failed.',
        });
      return connection;
    },
    createSender: () => {
      throw new Error('no sender');
    },
    firstSyncGate: new Chain(),
    log: (l) => logs.push(l),
    hooks: {
      accountStatus: (status) => statuses.push(status),
      firstSync: () => {},
      messagesChanged: () => {},
    },
  });
  await s.open();
  await until(() => s.firstSyncStatus?.state === 'done');
  refuse = true;
  const lostAt = Date.now();
  lose();
  // Offline, and when the agent tries again on its own.
  assert.equal(statuses.length, 1);
  assert.equal(statuses[0]!.online, false);
  const retryAt = Date.parse(statuses[0]!.nextRetryAt!);
  assert.ok(retryAt >= lostAt + 5_000 && retryAt <= Date.now() + 5_000, statuses[0]!.nextRetryAt);
  const loginsBefore = logins;
  const refusal = {
    message:
      'Connexion refusée par le serveur pour le compte "refus" (identifiants ou certificat).',
    errorKind: 'auth-failed',
  };
  await assert.rejects(s.checkMail(), refusal);
  assert.equal(logins, loginsBefore + 1);
  assert.deepEqual(statuses.at(-1), { online: false, refused: 'auth-failed' });
  assert.deepEqual(s.status, { online: false, refused: 'auth-failed' });
  assert.ok(
    logs.includes(
      '[voldrane-ingest-agent] reconnexion abandonnée pour le compte "refus" : auth-failed',
    ),
  );
  // The same credentials: asked again, nothing reaches the server.
  refuse = false;
  await assert.rejects(s.checkMail(), refusal);
  await s.setWorkOffline(true);
  await s.setWorkOffline(false);
  assert.equal(logins, loginsBefore + 1);
  // New ones: the session logs in with them and is online again.
  assert.equal(await s.useNewCredentials(), 'online');
  assert.equal(logins, loginsBefore + 2);
  assert.deepEqual(statuses.at(-1), { online: true });
  assert.equal(await s.checkMail(), true);
  await s.close();
});

test('a reconnection that fails for another reason is tried again on its own, and says when', async () => {
  let lose!: () => void;
  let reset = false;
  const connection = {
    ...fakeConnection({ snapshot: async () => {} }),
    onClose: (callback: () => void) => {
      lose = callback;
    },
  } as SessionConnection;
  const statuses: AccountStatus[] = [];
  const s = new MailSession({
    accountId: 'coupure',
    stores: createMemoryStoresFactory()('coupure'),
    workOffline: false,
    connect: async () => {
      if (reset) throw Object.assign(new Error('read ECONNRESET'), { code: 'ECONNRESET' });
      return connection;
    },
    createSender: () => {
      throw new Error('no sender');
    },
    firstSyncGate: new Chain(),
    log: () => {},
    hooks: {
      accountStatus: (status) => statuses.push(status),
      firstSync: () => {},
      messagesChanged: () => {},
    },
  });
  await s.open();
  await until(() => s.firstSyncStatus?.state === 'done');
  reset = true;
  lose();
  // Asked now: not connected, not refused, and the next try is on its way.
  assert.equal(await s.checkMail(), false);
  const last = statuses.at(-1)!;
  assert.equal(last.online, false);
  assert.equal(last.refused, undefined);
  assert.ok(Date.parse(last.nextRetryAt!) > Date.now(), last.nextRetryAt);
  // The try it scheduled, made now, finds the server back.
  reset = false;
  assert.equal(await s.reconnectNow(1), 'online');
  assert.deepEqual(statuses.at(-1), { online: true });
  await s.close();
});

test('a folder renamed while the folder list is on its way keeps its new name', async () => {
  let onServer = ['INBOX', 'Dossier'];
  let hold = false;
  let held: (() => void) | null = null;
  const connection = {
    ...fakeConnection({ snapshot: async () => {} }),
    listMailboxes: async () => {
      // What the server lists when asked, answered later when held.
      const listed = onServer.map((path) => ({
        path,
        name: path,
        delimiter: '/',
        flags: [],
        specialUse: null,
        subscribed: true,
      }));
      if (hold) await new Promise<void>((resolve) => (held = resolve));
      return listed;
    },
    renameMailbox: async (path: string, target: string) => {
      onServer = onServer.map((p) => (p === path ? target : p));
      return target;
    },
  } as unknown as SessionConnection;
  const { session: s, statuses } = session('rename-during-list', connection);
  await s.open();
  await until(() => statuses.at(-1)?.state === 'done');

  hold = true;
  const synced = s.syncWithServer();
  await until(() => held !== null);
  hold = false;
  await renameFolder(s, 'Dossier', 'Renomme', null);
  held!();
  await synced;
  assert.deepEqual(
    s.tree
      .list()
      .map((f) => f.path)
      .sort(),
    ['INBOX', 'Renomme'],
  );
  await s.close();
});

test('only an open with no inbox cached asks for the inbox’s newest rows as it connects', async () => {
  const stores = createMemoryStoresFactory();
  let lose!: () => void;
  const connection = {
    ...fakeConnection({ snapshot: async () => {} }),
    onClose: (callback: () => void) => {
      lose = callback;
    },
  } as SessionConnection;
  const asked: (EarlyReads | undefined)[] = [];
  const open = async () => {
    const s = new MailSession({
      accountId: 'newest',
      stores: stores('newest'),
      workOffline: false,
      connect: async (early) => {
        asked.push(early);
        return connection;
      },
      createSender: () => {
        throw new Error('no sender');
      },
      firstSyncGate: new Chain(),
      log: () => {},
      hooks: { accountStatus: () => {}, firstSync: () => {}, messagesChanged: () => {} },
    });
    await s.open();
    return s;
  };
  const first = await open();
  await until(() => first.firstSyncStatus?.state === 'done');
  assert.deepEqual(asked, [{ newest: { path: 'INBOX', count: ENVELOPE_BATCH } }]);
  // A reconnection and a reopen over the cache synchronise without a first synchronisation.
  lose();
  await first.checkMail();
  await first.close();
  const again = await open();
  await until(() => asked.length === 3 && again.connected);
  assert.deepEqual(asked.slice(1), [undefined, undefined]);
  await again.close();
});

test('the connection begun before the stores open is the session’s, or closed when they fail', async () => {
  const cases: [string, boolean, { connects: number; closes: number; newest: unknown }][] = [
    [
      'stores open',
      true,
      { connects: 1, closes: 0, newest: { path: 'INBOX', count: ENVELOPE_BATCH } },
    ],
    ['stores fail', false, { connects: 1, closes: 1, newest: null }],
  ];
  for (const [name, storesOpen, expected] of cases) {
    const seen = { connects: 0, closes: 0, newest: undefined as unknown };
    const memory = createMemoryStoresFactory();
    const manager = new MailSessionManager({
      stores: (accountId) => {
        if (!storesOpen) throw new Error('clé absente');
        return memory(accountId);
      },
      events: agentEvents(() => {}),
      openings: new AccountOpenings(),
      log: () => {},
      imap: { secrets: new MemorySecretStore(), anchors: { igcSante: [] } },
      connectors: {
        imap: {
          connectMailbox: async (_config, early) => {
            seen.connects++;
            seen.newest = await early?.newest;
            return {
              ...fakeConnection({ snapshot: async () => {} }),
              close: async () => {
                seen.closes++;
              },
            } as SessionConnection;
          },
          createSender: () => {
            throw new Error('no sender');
          },
        },
      },
    });
    const added = manager.addAccount({
      accountId: 'avance',
      endpoints: { imapHost: '127.0.0.1', imapPort: 993, smtpHost: '127.0.0.1', smtpPort: 1 },
      username: 'martin',
      passwordSecretRef: 'ref',
    });
    if (storesOpen) await added;
    else await assert.rejects(added, /clé absente/);
    await until(() => seen.newest !== undefined && seen.closes === expected.closes);
    assert.deepEqual(seen, expected, name);
    await manager.closeAll();
  }
});

test('after a relaunch over a cache, the texts of the word searches are read at rest before any search', async () => {
  const stores = createMemoryStoresFactory();
  const inbox = testFolder('relance', 'INBOX');
  const filled = new OfflineCache(stores('relance').offline);
  filled.replaceFolders([inbox]);
  filled.storeEnvelopes(
    inbox.id,
    Array.from({ length: 3_000 }, (_, i) => testEnvelope(i + 1, { subject: `Compte rendu ${i}` })),
  );
  const session = offlineSession('relance', stores('relance'));
  try {
    await session.open();
    // Read a second after the start: the wait is for the texts, polled until then.
    for (let i = 0; i < 3_000 && !SearchTextCache.existing(session.cache.db); i++)
      await new Promise((resolve) => setTimeout(resolve, 10));
    const texts = await SearchTextCache.existing(session.cache.db)!.entries();
    assert.equal(texts.length, 3_000);
  } finally {
    await session.close();
  }
});
