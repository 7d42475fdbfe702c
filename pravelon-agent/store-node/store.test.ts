import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { startKeyring, tempDir } from '@voldrane/testkit';
import {
  MIGRATIONS,
  SCHEMA_VERSION,
  Store,
  defaultDataDir,
  encryptedDriver,
  linuxSecretServiceProvider,
  memorySecretProvider,
  migrate,
  nodeSqliteDriver,
  openEncryptedStore,
  resolveDbPath,
  schemaVersion,
  systemRunner,
  type SecretProvider,
} from './index.ts';

const KEY = 'ab'.repeat(32);
const encrypted = (key = KEY) => ({ kind: 'driver' as const, driver: encryptedDriver({ key }) });

function withDir(fn: (dir: string) => Promise<void> | void) {
  return async () => {
    const dir = tempDir('pravelon-store-');
    try {
      await fn(dir.path);
    } finally {
      dir.remove();
    }
  };
}

test(
  'an encrypted store is unreadable without its key and refuses a wrong one',
  withDir((dir) => {
    const path = join(dir, 'pravelon.db');
    const store = Store.open({ path, encryption: encrypted() });
    assert.equal(store.encryptedAtRest, true);
    assert.equal(store.driverName, 'better-sqlite3-multiple-ciphers');
    store.db.exec(
      "INSERT INTO accounts (id, address, label, protocol, channel) VALUES ('a', 'dr.secret@exemple.fr', 'Cabinet', 'imap', 'mail')",
    );
    store.db.exec('PRAGMA wal_checkpoint(TRUNCATE)');
    store.close();
    for (const file of [path, `${path}-wal`].filter(existsSync)) {
      assert.ok(!readFileSync(file).includes('dr.secret'), `plaintext found in ${file}`);
    }
    const plain = spawnSync('sqlite3', [path, 'SELECT count(*) FROM accounts'], {
      encoding: 'utf8',
    });
    assert.notEqual(plain.status, 0, 'sqlite3 read the file without the key');
    assert.throws(() => Store.open({ path, encryption: encrypted('cd'.repeat(32)) }));
    assert.throws(() => nodeSqliteDriver.open(path).prepare('SELECT * FROM accounts').all());
    const again = Store.open({ path, encryption: encrypted() });
    assert.equal(
      again.db.prepare('SELECT address FROM accounts').get()?.['address'],
      'dr.secret@exemple.fr',
    );
    assert.equal(schemaVersion(again.db), SCHEMA_VERSION);
    again.close();
  }),
);

test(
  'a file of every earlier schema version migrates to the current one, keeping its data',
  withDir((dir) => {
    assert.equal(SCHEMA_VERSION, 21);
    for (let version = 0; version < SCHEMA_VERSION; version++) {
      const path = join(dir, `v${version}.db`);
      const db = encryptedDriver({ key: KEY }).open(path);
      migrate(db, version);
      if (version >= 1) {
        db.exec(`INSERT INTO accounts (id, address, label, protocol, channel) VALUES ('a', 'x@y.fr', 'A', 'imap', 'mail');
          INSERT INTO folders (id, account_id, path, name, role) VALUES ('f', 'a', 'INBOX', 'INBOX', 'inbox');
          INSERT INTO messages (id, account_id, folder_id, channel, message_id, thread_id, date, from_address, from_kind)
            VALUES ('m1', 'a', 'f', 'mail', '<One@x>', 't', '2026-01-01T00:00:00Z', 'x@y.fr', 'email');`);
      }
      if (version >= 3 && version < 12) {
        db.exec(`INSERT INTO kind_rules (id, account_id, scope, key, kind, source, decided_at)
          VALUES ('r1', 'a', 'message', '<one@x>', 'facture', 'user', '2026-01-01');`);
      }
      db.close();
      const store = Store.open({ path, encryption: encrypted() });
      assert.equal(schemaVersion(store.db), SCHEMA_VERSION, `from ${version}`);
      const tables = store.db
        .prepare("SELECT name FROM sqlite_schema WHERE type = 'table'")
        .all()
        .map((r) => r['name']);
      for (const t of ['outbox', 'settings', 'quarnel_verdicts', 'ai_actions', 'purged_messages']) {
        assert.ok(tables.includes(t), `${t} after migrating from ${version}`);
      }
      if (version >= 1) {
        assert.equal(store.db.prepare('SELECT count(*) AS n FROM messages').get()?.['n'], 1);
        const archive = store.db
          .prepare(
            "SELECT count(*) AS n FROM pragma_table_info('attachments') WHERE name = 'archive_status'",
          )
          .get();
        assert.equal(archive?.['n'], 1);
      }
      if (version >= 3 && version < 12) {
        assert.equal(
          store.db.prepare("SELECT key FROM kind_rules WHERE id = 'r1'").get()?.['key'],
          'm1',
          `rule re-keyed from ${version}`,
        );
      }
      store.close();
      // Opening again runs nothing more.
      const reopened = Store.open({ path, encryption: encrypted() });
      assert.equal(schemaVersion(reopened.db), SCHEMA_VERSION);
      reopened.close();
    }
    assert.equal(MIGRATIONS.length, SCHEMA_VERSION);
  }),
);

test(
  'a failing migration leaves the file at its version',
  withDir((dir) => {
    const path = join(dir, 'broken.db');
    const db = encryptedDriver({ key: KEY }).open(path);
    migrate(db, 1);
    db.exec('CREATE TABLE outbox (x)');
    assert.throws(() => migrate(db));
    assert.equal(schemaVersion(db), 1);
    db.close();
  }),
);

test(
  'the messages keep only the indexes a query seeks by; erasing by key seeks by key',
  withDir((dir) => {
    const store = Store.open({ path: join(dir, 'p.db'), encryption: encrypted() });
    try {
      const indexes = store.db
        .prepare(
          "SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'messages' AND sql IS NOT NULL ORDER BY name",
        )
        .all()
        .map((r) => r['name']);
      assert.deepEqual(indexes, [
        'idx_messages_folder_date',
        'idx_messages_msgid',
        'idx_messages_thread',
        'idx_messages_uid',
      ]);
      // The check of a sender while erasing chosen messages once walked every
      // message of the account through the sender index.
      const plan = store.db
        .prepare(
          `EXPLAIN QUERY PLAN SELECT id, account_id, message_id FROM messages
            WHERE account_id = ? AND (id = ? OR message_id = ?) AND lower(from_address) = ?`,
        )
        .all('a', 'm', 'm', 'x@y.fr')
        .map((r) => String(r['detail']))
        .join(' | ');
      assert.match(plan, /MULTI-INDEX OR/, plan);
    } finally {
      store.close();
    }
  }),
);

test('opening modes: plaintext needs a written reason, a driver must encrypt, a key must be given', () => {
  assert.throws(
    () =>
      Store.open({
        path: ':memory:',
        encryption: { kind: 'plaintext', acknowledged: true, reason: ' ' },
      }),
    /^Error: Magasin en clair : indiquer une raison explicite\. Le chiffrement au repos est la règle \(.+\) ; y déroger se justifie par écrit\.$/,
  );
  assert.throws(
    () =>
      Store.open({ path: ':memory:', encryption: { kind: 'driver', driver: nodeSqliteDriver } }),
    {
      message:
        'Le pilote « node:sqlite » ne chiffre pas au repos. Fournir un pilote chiffrant, ou déclarer explicitement le mode « plaintext ».',
    },
  );
  assert.throws(() => encryptedDriver({ key: '' }), {
    message: 'Chiffrement demandé sans clé : refusé.',
  });
  const plain = Store.open({
    path: ':memory:',
    encryption: { kind: 'plaintext', acknowledged: true, reason: 'tests' },
  });
  assert.equal(plain.encryptedAtRest, false);
  assert.equal(plain.driverName, 'node:sqlite');
  assert.equal(schemaVersion(plain.db), SCHEMA_VERSION);
  plain.close();
});

test('transactions roll back as a whole, nested ones too', () => {
  const store = Store.open({
    path: ':memory:',
    encryption: { kind: 'plaintext', acknowledged: true, reason: 'tests' },
  });
  const count = () =>
    Number(store.db.prepare('SELECT count(*) AS n FROM practitioners').get()?.['n']);
  const add = (id: string) =>
    store.db.prepare("INSERT INTO practitioners VALUES (?, 'x', 'now')").run(id);
  assert.throws(() =>
    store.transaction(() => {
      add('a');
      store.transaction(() => add('b'));
      throw new Error('boom');
    }),
  );
  assert.equal(count(), 0);
  store.transaction(() => {
    add('c');
    assert.throws(() =>
      store.transaction(() => {
        add('d');
        add('d');
      }),
    );
  });
  assert.equal(count(), 1);
  store.close();
});

test(
  'the store never falls back to plaintext by itself',
  withDir(async (dir) => {
    const path = join(dir, 'pravelon.db');
    await assert.rejects(
      openEncryptedStore({
        path,
        provider: memorySecretProvider(),
        encryptedModule: 'module-absent-pour-test',
      }),
      (e: unknown) =>
        e instanceof Error &&
        e.message.startsWith(
          "pilote chiffré indisponible (trousseau memoire ok) : Pilote chiffré indisponible : le module « module-absent-pour-test » n'a pas pu être chargé.",
        ) &&
        e.message.includes('--sans-chiffrement'),
    );
    assert.equal(existsSync(path), false, 'a plaintext file was created');
    const failing: SecretProvider = {
      name: 'x',
      getOrCreateKey: async () => {
        throw new Error('trousseau verrouillé');
      },
    };
    await assert.rejects(openEncryptedStore({ path, provider: failing }), {
      message: 'trousseau verrouillé',
    });
    assert.equal(existsSync(path), false);
    const asked = await openEncryptedStore({
      path,
      plaintextReason: 'développement — chiffrement désactivé explicitement via --sans-chiffrement',
    });
    assert.equal(asked.store.encryptedAtRest, false);
    assert.equal(
      asked.plaintextReason,
      'développement — chiffrement désactivé explicitement via --sans-chiffrement',
    );
    asked.store.close();
    const none = await openEncryptedStore({ path: ':memory:', platform: 'aix' });
    assert.equal(
      none.plaintextReason?.startsWith('plateforme « aix » sans trousseau système outillé ici'),
      true,
    );
    none.store.close();
  }),
);

test(
  'the key lives in the Secret Service and reopens the same file',
  withDir(async (dir) => {
    const keyring = await startKeyring();
    try {
      const run = systemRunner(keyring.env);
      const provider = linuxSecretServiceProvider({ run });
      const path = join(dir, 'pravelon.db');
      const first = await openEncryptedStore({ path, provider });
      assert.equal(first.keySource, 'secret-service');
      assert.equal(first.store.encryptedAtRest, true);
      first.store.db.exec("INSERT INTO practitioners VALUES ('p', 'Dr A', 'now')");
      first.store.close();
      const stored = await run('secret-tool', [
        'lookup',
        'service',
        'pravelon',
        'scope',
        'pravelon-db',
      ]);
      assert.match(stored.stdout.trim(), /^[0-9a-f]{64}$/);
      const second = await openEncryptedStore({ path, provider });
      assert.equal(
        second.store.db.prepare('SELECT label FROM practitioners').get()?.['label'],
        'Dr A',
      );
      second.store.close();
      assert.equal(await provider.getOrCreateKey('pravelon-db'), stored.stdout.trim());
      assert.notEqual(await provider.getOrCreateKey('autre'), stored.stdout.trim());
      const broken = linuxSecretServiceProvider({
        run: systemRunner({
          ...keyring.env,
          DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(dir, 'absent')}`,
        }),
      });
      await assert.rejects(
        broken.getOrCreateKey('pravelon-db'),
        /^SecretProviderError: Trousseau « secret-service » indisponible : /,
      );
    } finally {
      await keyring.stop();
    }
  }),
);

test('data folder and store path', () => {
  const cases: [NodeJS.ProcessEnv, NodeJS.Platform, string][] = [
    [{ PRAVELON_DATA_DIR: '/srv/p' }, 'linux', '/srv/p'],
    [{ XDG_DATA_HOME: '/x' }, 'linux', '/x/pravelon'],
    [{ XDG_DATA_HOME: 'rel' }, 'linux', '/home/u/.local/share/pravelon'],
    [{}, 'darwin', '/home/u/Library/Application Support/PRAVELON'],
    [
      { LOCALAPPDATA: 'C:\\Users\\u\\AppData\\Local' },
      'win32',
      'C:\\Users\\u\\AppData\\Local\\PRAVELON',
    ],
  ];
  for (const [env, platform, expected] of cases)
    assert.equal(defaultDataDir(env, platform, '/home/u'), expected);
  assert.throws(() => defaultDataDir({ PRAVELON_DATA_DIR: 'rel' }), {
    message: 'PRAVELON_DATA_DIR doit être un chemin absolu (reçu : rel)',
  });
  assert.equal(resolveDbPath(':memory:'), ':memory:');
  assert.equal(resolveDbPath(undefined, { PRAVELON_DATA_DIR: '/srv/p' }), '/srv/p/pravelon.db');
  assert.throws(
    () => resolveDbPath('/Applications/P.app/Contents/pravelon.db'),
    /ne doit pas vivre dans un \.app signé/,
  );
});
