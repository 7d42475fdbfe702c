import { test } from 'node:test';
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { spawnSync } from 'node:child_process';
import {
  chmodSync,
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  statSync,
  truncateSync,
  writeFileSync,
} from 'node:fs';
import { join } from 'node:path';
import {
  standInKeyring,
  startAgent,
  startKeyring,
  startSessionBus,
  tempDir,
  type StandInKeyringMode,
} from '@voldrane/testkit';
import { keyStoreStatus, type KeyOutcome } from './main.ts';

const newKey = () => randomBytes(32).toString('hex');
/** No key store reachable: the agent must fall back to memory, never touch a real keyring. */
const NO_KEYRING = { DBUS_SESSION_BUS_ADDRESS: 'unix:path=/nonexistent/voldrane-bus' };

test('lines that are not requests get no reply; an unknown method gets its error with the id echoed', async () => {
  const agent = startAgent();
  try {
    agent.write('\n   \n[]\n{"id":1}\nnot json\n');
    agent.request('chaîne-7', 'nope');
    agent.request(8, 'devicePairingCancel', {});
    assert.deepEqual(await agent.reply('chaîne-7'), {
      id: 'chaîne-7',
      error: {
        kind: 'unknown-method',
        message: 'Méthode d\'agent inconnue : "nope".',
        details: { method: 'nope' },
      },
    });
    // Every catalogue method is answered now: a numeric id is echoed with its result.
    assert.deepEqual(await agent.reply(8), { id: 8, result: null });
    assert.equal(agent.messages().length, 2);
    const probe = await agent.logLine(/^\[sonde\] nope /);
    assert.match(
      probe,
      /^\[sonde\] nope ÉCHEC \d+ ms \(UnknownAgentMethodError : sorte unknown-method\) — boucle (libre|BLOQUÉE)/,
    );
    agent.endInput();
    assert.deepEqual(await agent.exited(), { code: 0, signal: null });
  } finally {
    agent.kill();
  }
});

test('many requests written at once are all answered, each under its own id', async () => {
  const agent = startAgent();
  try {
    const lines = Array.from({ length: 50 }, (_, i) =>
      JSON.stringify({ id: i, method: 'setSecret', params: { value: `v${i}` } }),
    );
    // One write, split in the middle of a line and of a multi-byte character.
    const text = `${lines.join('\n')}\n{"id":"é","method":"nope"}\n`;
    const bytes = Buffer.from(text);
    const cut = bytes.indexOf(Buffer.from('é')) + 1;
    agent.child.stdin.write(bytes.subarray(0, cut));
    agent.child.stdin.write(bytes.subarray(cut));
    for (let i = 0; i < 50; i++) assert.equal((await agent.reply(i)).result !== undefined, true);
    assert.ok(await agent.reply('é'));
    const refs = agent
      .messages()
      .flatMap((m) => ((m.result as { ref?: string })?.ref ? [m.result] : []));
    assert.equal(new Set(refs.map((r) => (r as { ref: string }).ref)).size, 50);
  } finally {
    agent.kill();
  }
});

test('the key line opens encrypted stores on disk; the data survives a restart', async () => {
  const dir = tempDir();
  const key = newKey();
  try {
    const env = { VOLDRANE_AGENT_DATA_DIR: dir.path, VOLDRANE_AGENT_KEY_STDIN: '1', ...NO_KEYRING };
    const first = startAgent(env);
    first.write(`${key}\n`);
    first.request(1, 'saveAccountRecord', {
      record: { account: { id: 'acct-1', email: 'dr.martin@example.org' }, identity: {}, order: 0 },
    });
    assert.deepEqual(await first.reply(1), { id: 1 });
    assert.match(
      await first.logLine(/démarrage/),
      /clé maîtresse donnée par la coque en \d+ ms ; prêt à servir à \d+ ms/,
    );
    first.endInput();
    assert.equal((await first.exited()).code, 0);
    assert.ok(!readFileSync(join(dir.path, 'accounts.sqlite')).includes('dr.martin'));

    const second = startAgent(env);
    // Key and first request in one chunk: the request after the key is still read.
    second.write(`${key}\r\n{"id":2,"method":"listAccountRecords"}\n`);
    const listed = await second.reply(2);
    assert.equal((listed.result as { account: { id: string } }[])[0]?.account.id, 'acct-1');
    second.kill();
  } finally {
    dir.remove();
  }
});

test('without a usable key line the agent says why and takes the key itself', async (t) => {
  const cases: {
    name: string;
    feed: (a: ReturnType<typeof startAgent>) => void;
    log: RegExp;
    /** Stores made under a key this agent cannot find any more. */
    storesBefore?: boolean;
  }[] = [
    {
      name: 'a request as first line',
      feed: (a) => a.request(1, 'setSecret', { value: 'x' }),
      log: /première ligne sans clé de la coque \(rendue au JSON-RPC\) : dérivation par l'agent/,
    },
    {
      name: 'input closed before the key',
      feed: (a) => a.endInput(),
      log: /clé de la coque absente : dérivation par l'agent \(entrée fermée avant la clé de la coque\)/,
    },
    {
      name: 'stores there already, their key nowhere',
      feed: (a) => a.request(1, 'setSecret', { value: 'x' }),
      log: /première ligne sans clé de la coque/,
      storesBefore: true,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const dir = tempDir();
      if (c.storesBefore) writeFileSync(join(dir.path, 'secrets.sqlite'), randomBytes(4096));
      const agent = startAgent({
        VOLDRANE_AGENT_DATA_DIR: dir.path,
        VOLDRANE_AGENT_KEY_STDIN: '1',
        ...NO_KEYRING,
      });
      try {
        c.feed(agent);
        await agent.logLine(c.log);
        if (c.storesBefore) {
          // Nothing can be kept: the agent runs on memory, refuses what it
          // could not keep, and the window is told.
          await agent.logLine(
            /aucune nouvelle clé n'est faite, poursuite sans persistance \(magasins en mémoire\)/,
          );
          await agent.logLine(/clé maîtresse aucune \(magasins en mémoire\)/);
          assert.equal(
            ((await agent.reply(1)).error as { kind: string } | undefined)?.kind,
            'keyring-locked',
          );
          agent.request(2, 'keyStoreStatus');
          const status = (await agent.reply(2)).result as { kind: string };
          assert.equal(status.kind, 'memoire');
          return;
        }
        await agent.logLine(/clé maîtresse gardée dans un fichier réservé à l'utilisateur/);
        await agent.logLine(/clé maîtresse dérivée par l'agent/);
        if (c.name.startsWith('a request')) {
          const reply = await agent.reply(1);
          assert.match((reply.result as { ref: string }).ref, /^[0-9a-f-]{36}$/);
        } else {
          assert.equal((await agent.exited()).code, 0);
        }
        assert.equal(existsSync(join(dir.path, 'agent.masterkey')), true);
      } finally {
        agent.kill();
        dir.remove();
      }
    });
  }
});

test('a key line that never comes is given up after 5 s and early requests are kept', async () => {
  const dir = tempDir();
  const agent = startAgent({
    VOLDRANE_AGENT_DATA_DIR: dir.path,
    VOLDRANE_AGENT_KEY_STDIN: '1',
    ...NO_KEYRING,
  });
  try {
    agent.write('{"id":5,"method":"setSecret","params":{"va');
    await agent.logLine(
      /clé de la coque absente : dérivation par l'agent \(aucune clé de la coque en 5000 ms\)/,
      30_000,
    );
    agent.write('lue":"x"}}\n');
    assert.match(((await agent.reply(5)).result as { ref: string }).ref, /^[0-9a-f-]{36}$/);
  } finally {
    agent.kill();
    dir.remove();
  }
});

test('stores that do not open under the key stop the agent with a French line instead of hanging', async () => {
  const dir = tempDir();
  try {
    const env = { VOLDRANE_AGENT_DATA_DIR: dir.path, VOLDRANE_AGENT_KEY_STDIN: '1', ...NO_KEYRING };
    const first = startAgent(env);
    first.write(`${newKey()}\n`);
    await first.logLine(/démarrage/);
    first.endInput();
    await first.exited();

    const second = startAgent(env);
    second.write(`${newKey()}\n{"id":1,"method":"listAccountRecords"}\n`);
    const { code } = await second.exited();
    assert.equal(code, 1);
    assert.match(
      second.stderr(),
      /magasins chiffrés illisibles \(clé erronée ou fichier endommagé\), arrêt de l'agent : /,
    );
    assert.deepEqual(second.messages(), []);
  } finally {
    dir.remove();
  }
});

test('a data folder that cannot be made stops the agent with a French line and a failure', async () => {
  const dir = tempDir();
  try {
    // Its parent is a file.
    writeFileSync(join(dir.path, 'fichier'), '');
    const agent = startAgent({
      VOLDRANE_AGENT_DATA_DIR: join(dir.path, 'fichier', 'donnees'),
      VOLDRANE_AGENT_KEY_STDIN: '1',
      ...NO_KEYRING,
    });
    agent.write(`${newKey()}\n{"id":1,"method":"listAccountRecords"}\n`);
    const { code } = await agent.exited();
    assert.equal(code, 1);
    assert.match(agent.stderr(), /démarrage impossible, arrêt de l'agent : /);
    assert.doesNotMatch(agent.stderr(), /agent maintenu/);
    assert.deepEqual(agent.messages(), []);
  } finally {
    dir.remove();
  }
});

/** Runs one call on a started agent: its result, or its error text thrown. */
async function call(
  agent: ReturnType<typeof startAgent>,
  id: number,
  method: string,
  params?: Record<string, unknown>,
): Promise<unknown> {
  agent.request(id, method, params);
  const reply = await agent.reply(id);
  if (reply.error) throw new Error((reply.error as { message: string }).message);
  return reply.result;
}

const DRAFT = { id: 'd1', updatedAt: '2026-01-05T10:00:00Z', fields: { subject: 'Compte rendu' } };
const draftIds = async (agent: ReturnType<typeof startAgent>, id: number) =>
  ((await call(agent, id, 'draftList')) as { id: string }[]).map((d) => d.id);

/** Inverts one byte of a file. */
function invertByte(path: string, at: number): void {
  const bytes = readFileSync(path);
  bytes[at] = bytes[at]! ^ 0xff;
  writeFileSync(path, bytes);
}

test(
  'a store that cannot be read is set aside and the agent starts with the rest; damaged secrets are left as they are and named, the stores shut',
  { timeout: 180_000 },
  async (t) => {
    const cases: { file: string; damage: (path: string) => void }[] = [
      { file: 'drafts.sqlite', damage: (path) => truncateSync(path, 0) },
      { file: 'settings.sqlite', damage: (path) => invertByte(path, 4096 + 100) },
      { file: 'feeds.sqlite', damage: (path) => truncateSync(path, statSync(path).size / 2) },
      {
        file: 'accounts.sqlite',
        damage: (path) => writeFileSync(path, 'pas une base'.repeat(400)),
      },
      { file: 'secrets.sqlite', damage: (path) => invertByte(path, 100) },
    ];
    for (const c of cases) {
      await t.test(c.file, async () => {
        const dir = tempDir();
        const key = newKey();
        try {
          const env = {
            VOLDRANE_AGENT_DATA_DIR: dir.path,
            VOLDRANE_AGENT_KEY_STDIN: '1',
            ...NO_KEYRING,
          };
          const first = startAgent(env);
          first.write(`${key}\n`);
          await call(first, 1, 'setSecret', { value: 'mot de passe' });
          await call(first, 2, 'draftSave', { draft: DRAFT });
          first.endInput();
          await first.exited();
          const path = join(dir.path, c.file);
          c.damage(path);
          const damaged = readFileSync(path);

          const second = startAgent(env);
          second.write(`${key}\n`);
          if (c.file === 'secrets.sqlite') {
            // The passwords depend on it: it is left as it is, the stores stay
            // shut and the window names the file.
            assert.deepEqual(await call(second, 3, 'storesSetAside'), [
              { file: 'secrets.sqlite', aside: path, shut: true },
            ]);
            assert.deepEqual(await draftIds(second, 4), []);
            // Nothing is taken that could not be kept.
            second.request(5, 'draftSave', { draft: DRAFT });
            assert.equal(
              ((await second.reply(5)).error as { kind: string } | undefined)?.kind,
              'stores-shut',
            );
            assert.match(second.stderr(), /magasin des secrets endommagé : « .*secrets\.sqlite »/);
            second.endInput();
            assert.equal((await second.exited()).code, 0);
            assert.deepEqual(readFileSync(path), damaged);
            return;
          }
          const aside = (await call(second, 3, 'storesSetAside')) as {
            file: string;
            aside: string;
          }[];
          assert.equal(aside.length, 1);
          assert.equal(aside[0]!.file, c.file);
          assert.match(aside[0]!.aside, new RegExp(`^${dir.path}/${c.file}\\.endommage-`));
          // The damaged copy is kept whole; the rest of the data is there.
          assert.deepEqual(readFileSync(aside[0]!.aside), damaged);
          assert.deepEqual(await draftIds(second, 4), c.file === 'drafts.sqlite' ? [] : ['d1']);
          second.endInput();
          assert.equal((await second.exited()).code, 0);
        } finally {
          dir.remove();
        }
      });
    }
  },
);

test('a store set aside at a start that is then killed is told at the next start, until the window has shown it', async () => {
  const dir = tempDir();
  const key = newKey();
  const env = { VOLDRANE_AGENT_DATA_DIR: dir.path, VOLDRANE_AGENT_KEY_STDIN: '1', ...NO_KEYRING };
  const agents: ReturnType<typeof startAgent>[] = [];
  const started = () => {
    const agent = startAgent(env);
    agents.push(agent);
    agent.write(`${key}\n`);
    return agent;
  };
  try {
    const first = started();
    await call(first, 1, 'draftSave', { draft: DRAFT });
    first.endInput();
    await first.exited();
    invertByte(join(dir.path, 'settings.sqlite'), 4096 + 100);

    // Killed once the settings are set aside, before any window asked.
    const second = started();
    await second.logLine(/« settings\.sqlite » endommagé/);
    await second.crash();

    const third = started();
    const told = (await call(third, 2, 'storesSetAside')) as { file: string; aside: string }[];
    assert.deepEqual(
      told.map((s) => s.file),
      ['settings.sqlite'],
    );
    assert.ok(existsSync(told[0]!.aside));
    // Asked again without being shown (a page reloaded too soon): still told.
    assert.deepEqual(await call(third, 3, 'storesSetAside'), told);
    await call(third, 4, 'storesSetAsideShown', { asides: [told[0]!.aside] });
    third.endInput();
    await third.exited();

    const fourth = started();
    assert.deepEqual(await call(fourth, 5, 'storesSetAside'), []);
    assert.deepEqual(await draftIds(fourth, 6), ['d1']);
    fourth.endInput();
    await fourth.exited();
  } finally {
    for (const agent of agents) agent.kill();
    dir.remove();
  }
});

test('an agent whose shell has gone first still stops cleanly at the end of its input', async () => {
  // Trace mode has the agent write on its way out, to a reader that is no more.
  const agent = startAgent({ VOLDRANE_AGENT_TRACE: '1' });
  try {
    agent.request(1, 'setSecret', { value: 'x' });
    await agent.reply(1);
    agent.child.stdout.destroy();
    agent.child.stderr.destroy();
    agent.endInput();
    assert.deepEqual(await agent.exited(), { code: 0, signal: null });
  } finally {
    agent.kill();
  }
});

test('SIGTERM stops the agent cleanly; trace mode reports calls and the clean stop', async () => {
  const agent = startAgent({ VOLDRANE_AGENT_TRACE: '1' });
  try {
    agent.request(1, 'setSecret', { value: 'x' });
    await agent.reply(1);
    await agent.logLine(/^\[agent-trace \+\d+\.\ds\] setSecret \d+ms$/);
    agent.child.kill('SIGTERM');
    assert.deepEqual(await agent.exited(), { code: 0, signal: null });
    assert.match(agent.stderr(), /\[agent-trace \+\d+\.\ds\] arret propre/);
  } finally {
    agent.kill();
  }
});

test('without a key line the agent takes its key from the keyring, the same at every start', async () => {
  const keyring = await startKeyring();
  const dir = tempDir();
  try {
    const env = { ...keyring.env, VOLDRANE_AGENT_DATA_DIR: dir.path };
    const first = startAgent(env);
    first.request(1, 'setSecret', { value: 'mot de passe' });
    const ref = ((await first.reply(1)).result as { ref: string }).ref;
    assert.match(ref, /^[0-9a-f-]{36}$/);
    assert.match(await first.logLine(/démarrage/), /clé maîtresse dérivée par l'agent en/);
    first.endInput();
    await first.exited();

    const second = startAgent(env);
    second.request(2, 'listAccountRecords');
    assert.deepEqual(await second.reply(2), { id: 2, result: [] });
    second.endInput();
    assert.equal((await second.exited()).code, 0);
  } finally {
    dir.remove();
    await keyring.stop();
  }
});

test('without a Secret Service the key waits in a file of the user, the window is told, and it moves into a keyring that appears later', async () => {
  const bus = await startSessionBus({ secretService: false });
  const dir = tempDir();
  const keyFile = join(dir.path, 'agent.masterkey');
  const record = {
    account: { id: 'acct-1', email: 'dr.martin@example.org' },
    identity: {},
    order: 0,
  };
  try {
    const env = { ...bus.env, VOLDRANE_AGENT_DATA_DIR: dir.path };
    const first = startAgent(env);
    first.request(1, 'saveAccountRecord', { record });
    assert.deepEqual(await first.reply(1), { id: 1 });
    first.request(2, 'keyStoreStatus');
    assert.deepEqual((await first.reply(2)).result, { kind: 'fichier', keyring: 'injoignable' });
    assert.match(
      await first.logLine(/trousseau du système/),
      /trousseau du système \(Secret Service\) indisponible : clé maîtresse gardée dans un fichier réservé à l'utilisateur/,
    );
    assert.equal(statSync(keyFile).mode & 0o777, 0o600);
    first.endInput();
    assert.equal((await first.exited()).code, 0);
    const key = Buffer.from(readFileSync(keyFile, 'utf8'), 'base64').toString('hex');
    assert.ok(!first.stderr().includes(key));

    // Still no keyring: what was saved is there at the next start.
    const second = startAgent(env);
    second.request(3, 'listAccountRecords');
    const listed = (await second.reply(3)).result as { account: { id: string } }[];
    assert.deepEqual(
      listed.map((r) => r.account.id),
      ['acct-1'],
    );
    second.endInput();
    await second.exited();

    // A keyring now answers: the key moves into it and the file goes.
    await bus.startSecretService();
    const third = startAgent(env);
    third.request(4, 'listAccountRecords');
    assert.equal(((await third.reply(4)).result as unknown[]).length, 1);
    third.request(5, 'keyStoreStatus');
    assert.deepEqual(await third.reply(5), { id: 5, result: null });
    assert.match(
      await third.logLine(/déplacée/),
      /clé maîtresse déplacée dans le trousseau du système/,
    );
    assert.equal(existsSync(keyFile), false);
    const stored = spawnSync(
      'secret-tool',
      ['lookup', 'service', 'eu.voldrane.agent.masterkey', 'account', 'agent'],
      { env: bus.env, encoding: 'utf8' },
    );
    assert.equal(Buffer.from(stored.stdout, 'base64').toString('hex'), key);
    third.endInput();
    await third.exited();
  } finally {
    dir.remove();
    await bus.stop();
  }
});

test('a keyring that answers but will not keep the key: the agent keeps it in the user file and what was saved is there at the next start', async () => {
  const keyring = await startKeyring();
  const dir = tempDir();
  const bin = tempDir('voldrane-secret-tool-');
  // Lookups reach the real keyring; stores are turned away as a locked collection does.
  const real = spawnSync('sh', ['-c', 'command -v secret-tool'], {
    encoding: 'utf8',
  }).stdout.trim();
  writeFileSync(
    join(bin.path, 'secret-tool'),
    `#!/bin/sh\nif [ "$1" = store ]; then cat >/dev/null; echo "Cannot create an item in a locked collection" >&2; exit 1; fi\nexec ${real} "$@"\n`,
  );
  chmodSync(join(bin.path, 'secret-tool'), 0o755);
  const record = {
    account: { id: 'acct-1', email: 'dr.martin@example.org' },
    identity: {},
    order: 0,
  };
  try {
    const env = {
      ...keyring.env,
      PATH: `${bin.path}:${process.env.PATH}`,
      VOLDRANE_AGENT_DATA_DIR: dir.path,
    };
    const first = startAgent(env);
    first.request(1, 'saveAccountRecord', { record });
    assert.deepEqual(await first.reply(1), { id: 1 });
    first.request(2, 'keyStoreStatus');
    assert.deepEqual((await first.reply(2)).result, { kind: 'fichier', keyring: 'verrouille' });
    first.endInput();
    assert.equal((await first.exited()).code, 0);

    const second = startAgent(env);
    second.request(3, 'listAccountRecords');
    const listed = (await second.reply(3)).result as { account: { id: string } }[];
    assert.deepEqual(
      listed.map((r) => r.account.id),
      ['acct-1'],
    );
    second.endInput();
    await second.exited();
  } finally {
    bin.remove();
    dir.remove();
    await keyring.stop();
  }
});

test('whatever the keyring answers from one start to the next, the draft saved at the first is there at the last', async (t) => {
  const cases: { name: string; middle: StandInKeyringMode }[] = [
    { name: 'keeps, then finds nothing and refuses to store, then keeps', middle: 'oublie' },
    {
      name: 'keeps, then the item is gone once while stores are accepted',
      middle: 'cache-une-fois',
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const keyring = standInKeyring('garde');
      const dir = tempDir();
      const env = { ...NO_KEYRING, ...keyring.env, VOLDRANE_AGENT_DATA_DIR: dir.path };
      try {
        const first = startAgent(env);
        await call(first, 1, 'draftSave', { draft: DRAFT });
        first.endInput();
        assert.equal((await first.exited()).code, 0);
        const original = keyring.held();
        assert.ok(original);

        keyring.set(c.middle);
        const second = startAgent(env);
        // The stores stay shut, the window is told the keyring must be unlocked.
        assert.deepEqual(await call(second, 2, 'keyStoreStatus'), {
          kind: 'memoire',
          keyring: 'verrouille',
        });
        assert.deepEqual(await draftIds(second, 3), []);
        // The keyring answers again: the window's new try opens the stores.
        keyring.set('garde');
        assert.deepEqual(await call(second, 4, 'keyStoreRetry'), { notice: null, reopened: true });
        assert.deepEqual(await draftIds(second, 5), ['d1']);
        second.endInput();
        assert.equal((await second.exited()).code, 0);

        const third = startAgent(env);
        assert.deepEqual(await draftIds(third, 6), ['d1']);
        assert.equal(await call(third, 7, 'keyStoreStatus'), null);
        third.endInput();
        assert.equal((await third.exited()).code, 0);
        assert.equal(keyring.held(), original);
        assert.equal(existsSync(join(dir.path, 'agent.masterkey')), false);
      } finally {
        keyring.remove();
        dir.remove();
      }
    });
  }
});

test("the key found on the window's try holds the input before the try is answered", async () => {
  // Whatever the page sends once told the stores open must reach the new
  // stores, however late the agent gets to reopen them.
  let answer: (outcome: KeyOutcome) => void = () => undefined;
  const later = new Promise<KeyOutcome>((resolve) => (answer = resolve));
  const steps: string[] = [];
  let announce = () => true;
  const status = keyStoreStatus(
    () => undefined,
    '/nonexistent',
    { source: 'aucune', notice: { kind: 'memoire', keyring: 'verrouille' }, later },
    (key, told) => {
      steps.push(`input held for ${key}`);
      announce = told;
    },
  );
  const retried = status.retry().then((result) => steps.push('try answered') && result);
  answer({ key: 'k1', source: 'agent' });
  assert.deepEqual(await retried, { notice: null, reopened: true });
  assert.deepEqual(steps, ['input held for k1', 'try answered']);
  // The try's answer told the page: no event besides.
  assert.equal(announce(), false);
});

test("a first key the keyring would not keep moves into it at the window's new try, once the keyring takes it", async () => {
  const keyring = standInKeyring('oublie');
  const dir = tempDir();
  const keyFile = join(dir.path, 'agent.masterkey');
  const env = { ...NO_KEYRING, ...keyring.env, VOLDRANE_AGENT_DATA_DIR: dir.path };
  const agent = startAgent(env);
  try {
    await call(agent, 1, 'draftSave', { draft: DRAFT });
    assert.deepEqual(await call(agent, 2, 'keyStoreStatus'), {
      kind: 'fichier',
      keyring: 'verrouille',
    });
    const key = readFileSync(keyFile, 'utf8');
    // Still refused: the notice stays, the file too.
    assert.deepEqual(await call(agent, 3, 'keyStoreRetry'), {
      notice: { kind: 'fichier', keyring: 'verrouille' },
      reopened: false,
    });
    assert.equal(existsSync(keyFile), true);
    // Unlocked: the key moves in, the file goes, the notice with it.
    keyring.set('garde');
    assert.deepEqual(await call(agent, 4, 'keyStoreRetry'), { notice: null, reopened: false });
    assert.equal(keyring.held(), key);
    assert.equal(existsSync(keyFile), false);
    assert.deepEqual(await draftIds(agent, 5), ['d1']);
    agent.endInput();
    assert.equal((await agent.exited()).code, 0);
  } finally {
    agent.kill();
    keyring.remove();
    dir.remove();
  }
});

test('with the key in the user file, a keyring that never answers does not hold the start', async () => {
  const keyring = standInKeyring('oublie');
  const dir = tempDir();
  const keyFile = join(dir.path, 'agent.masterkey');
  const env = { ...NO_KEYRING, ...keyring.env, VOLDRANE_AGENT_DATA_DIR: dir.path };
  try {
    const first = startAgent(env);
    await call(first, 1, 'draftSave', { draft: DRAFT });
    first.endInput();
    await first.exited();
    const key = readFileSync(keyFile, 'utf8');

    keyring.set('bloque');
    const second = startAgent(env);
    // Served while the keyring's tool still hangs: the start did not wait for it.
    assert.deepEqual(await draftIds(second, 2), ['d1']);
    assert.match(await second.logLine(/démarrage/), /clé maîtresse dérivée par l'agent/);
    second.request(3, 'keyStoreStatus');
    keyring.set('garde');
    // The keyring answers at last: the key moves into it and the file goes.
    let status = (await second.reply(3)).result;
    // Unless, on a loaded machine, the tool was given up first: the window's new try.
    if (status !== null)
      status = ((await call(second, 4, 'keyStoreRetry')) as { notice: unknown }).notice;
    assert.equal(status, null);
    assert.equal(keyring.held(), key);
    assert.equal(existsSync(keyFile), false);
    second.endInput();
    await second.exited();
  } finally {
    keyring.remove();
    dir.remove();
  }
});

test('a keyring that does not answer holds none of the first answers; once it gives the key the stores open', async (t) => {
  const cases: { name: string; window: 'waits' | 'tries again'; silent: StandInKeyringMode }[] = [
    { name: 'the page is told by an event', window: 'waits', silent: 'bloque' },
    {
      // The start's look-up stays stuck on a prompt long gone while a new one answers.
      name: "the window's new try asks the keyring again rather than wait for the start's look-up",
      window: 'tries again',
      silent: 'fige',
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const keyring = standInKeyring('garde');
      const dir = tempDir();
      const env = { ...NO_KEYRING, ...keyring.env, VOLDRANE_AGENT_DATA_DIR: dir.path };
      let second: ReturnType<typeof startAgent> | undefined;
      try {
        const first = startAgent(env);
        await call(first, 1, 'draftSave', { draft: DRAFT });
        first.endInput();
        assert.equal((await first.exited()).code, 0);
        const callsBefore = keyring.calls().length;

        // A keyring waiting on an unlock prompt nobody has seen yet.
        keyring.set(c.silent);
        second = startAgent(env);
        assert.deepEqual(await call(second, 2, 'keyStoreStatus'), {
          kind: 'memoire',
          keyring: 'verrouille',
        });
        assert.deepEqual(await draftIds(second, 3), []);
        assert.match(
          await second.logLine(/trousseau sans réponse/),
          /la recherche de la clé continue/,
        );

        keyring.set('garde');
        if (c.window === 'tries again') {
          assert.deepEqual(await call(second, 4, 'keyStoreRetry'), {
            notice: null,
            reopened: true,
          });
          // Answered while the start's look-up still waits for its tool's limit.
          assert.doesNotMatch(second.stderr(), /ne répond pas/);
        } else await second.event('stores-opened');
        assert.deepEqual(await draftIds(second, 6), ['d1']);
        assert.equal(await call(second, 7, 'keyStoreStatus'), null);
        // The page reloads once: on the try's answer, or on the event.
        assert.equal(
          second.messages().some((m) => m.event === 'stores-opened'),
          c.window === 'waits',
        );
        // The try asked the keyring itself; waiting, the start's look-up was enough.
        assert.deepEqual(
          keyring.calls().slice(callsBefore),
          c.window === 'waits' ? ['lookup'] : ['lookup', 'lookup'],
        );
        second.endInput();
        assert.equal((await second.exited()).code, 0);
        assert.match(second.stderr(), /trousseau déverrouillé : magasins chiffrés ouverts/);
      } finally {
        second?.kill();
        keyring.remove();
        dir.remove();
      }
    });
  }
});

test('whatever the keyring does, no draft the agent accepted is missing at the third start', async (t) => {
  // Four behaviours, from the first start or after a start that kept the key;
  // a draft is saved at each start, then again after the window's new try
  // with the keyring answering. A save is either kept or refused with a kind.
  const behaviours: StandInKeyringMode[] = ['garde', 'refuse', 'oublie', 'bloque'];
  const cases = behaviours.flatMap((mode) => [
    { name: `${mode} from the first start`, modes: [mode, mode, 'garde'] as const },
    { name: `${mode} after a start that kept the key`, modes: ['garde', mode, 'garde'] as const },
  ]);
  for (const c of cases) {
    await t.test(c.name, async () => {
      const keyring = standInKeyring(c.modes[0]);
      const dir = tempDir();
      const env = { ...NO_KEYRING, ...keyring.env, VOLDRANE_AGENT_DATA_DIR: dir.path };
      const accepted: string[] = [];
      let id = 0;
      const save = async (agent: ReturnType<typeof startAgent>, draftId: string) => {
        agent.request(++id, 'draftSave', { draft: { ...DRAFT, id: draftId } });
        const reply = await agent.reply(id);
        const error = reply.error as { kind: string } | undefined;
        if (error) assert.equal(error.kind, 'keyring-locked', draftId);
        else accepted.push(draftId);
        return !error;
      };
      try {
        for (const [n, mode] of c.modes.entries()) {
          keyring.set(mode);
          const agent = startAgent(env);
          try {
            await save(agent, `avant-essai-${n}`);
            keyring.set('garde');
            await call(agent, ++id, 'keyStoreRetry');
            // Once the keyring answers, the new try leaves nothing refused.
            assert.ok(await save(agent, `apres-essai-${n}`), `start ${n}`);
            if (n === c.modes.length - 1) {
              const listed = await draftIds(agent, ++id);
              assert.deepEqual(
                accepted.filter((d) => !listed.includes(d)),
                [],
              );
            }
            agent.endInput();
            assert.equal((await agent.exited()).code, 0);
          } finally {
            agent.kill();
          }
        }
        // Where the stores stayed shut, the first save of that start was refused.
        if (c.modes[1] === 'oublie' || c.modes[1] === 'bloque')
          assert.ok(!accepted.includes('avant-essai-1'));
      } finally {
        keyring.remove();
        dir.remove();
      }
    });
  }
});

/** The mode of every file and folder under the folder ("d" for a folder), by path relative to it. */
function modesUnder(root: string): Record<string, string> {
  const modes: Record<string, string> = {};
  const walk = (path: string, name: string) => {
    const info = statSync(path);
    modes[name] = `${info.isDirectory() ? 'd' : ''}${(info.mode & 0o777).toString(8)}`;
    if (info.isDirectory())
      for (const child of readdirSync(path)) walk(join(path, child), `${name}/${child}`);
  };
  walk(root, '.');
  return modes;
}

test('whatever the umask, the agent keeps its files to the user alone, and tightens those an earlier version left open', async (t) => {
  for (const mask of [0o022, 0o000]) {
    await t.test(`umask ${mask.toString(8).padStart(3, '0')}`, async () => {
      const keyring = standInKeyring('oublie');
      const dir = tempDir();
      // Left by an earlier version, readable by everyone.
      const companion = join(dir.path, 'pravelon');
      mkdirSync(companion);
      writeFileSync(join(companion, 'pravelon.db'), 'x');
      for (const [path, mode] of [
        [dir.path, 0o755],
        [companion, 0o755],
        [join(companion, 'pravelon.db'), 0o644],
      ] as const)
        chmodSync(path, mode);
      const previous = process.umask(mask);
      let agent: ReturnType<typeof startAgent>;
      try {
        agent = startAgent({ ...NO_KEYRING, ...keyring.env, VOLDRANE_AGENT_DATA_DIR: dir.path });
      } finally {
        process.umask(previous);
      }
      try {
        await call(agent, 1, 'draftSave', { draft: DRAFT });
        const running = modesUnder(dir.path);
        agent.endInput();
        assert.equal((await agent.exited()).code, 0);
        for (const modes of [running, modesUnder(dir.path)]) {
          assert.ok(modes['./agent.masterkey'] && modes['./drafts.sqlite']);
          const open = Object.entries(modes).filter(
            ([, mode]) => mode !== 'd700' && mode !== '600',
          );
          assert.deepEqual(open, []);
        }
      } finally {
        agent.kill();
        keyring.remove();
        dir.remove();
      }
    });
  }
});
