// Unlocking an account that came from another device without its password,
// or replacing one its server refuses: what is tested, what is kept, and that
// a secret not kept (or replaced) is deleted.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { AWAITING_CREDENTIALS } from '../accounts/records.ts';
import type { StoredAccountRecord } from '../accounts/registry.ts';
import {
  awaitingKind,
  CHANGED_DURING_TEST,
  PASSWORD_REPLACED,
  replacePassword,
  unlockAccount,
  UNLOCKED,
  type UnlockPorts,
} from './awaiting-credentials.ts';

const record = (extra: Record<string, unknown> = {}): StoredAccountRecord =>
  ({
    account: {
      type: 'imap',
      id: 'cabinet',
      displayName: 'Cabinet',
      email: 'lemoine@exemple.fr',
      endpoints: { imapHost: '127.0.0.1', imapPort: 993, smtpHost: '127.0.0.1', smtpPort: 465 },
      tls: { mode: 'implicit-tls', minVersion: 'TLS1.2', rejectUnauthorized: true },
      auth: { kind: 'password', username: 'lemoine', passwordSecretRef: AWAITING_CREDENTIALS },
      ...extra,
    },
    identity: {},
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
  }) as unknown as StoredAccountRecord;

function ports(options: {
  stored: StoredAccountRecord;
  password: string;
  /** The record another device leaves while the test runs. */
  meanwhile?: StoredAccountRecord;
}) {
  const secrets = new Map<string, string>();
  const tested: Record<string, unknown>[] = [];
  const saved: StoredAccountRecord[] = [];
  const opened: string[] = [];
  let reads = 0;
  let next = 0;
  const works = (ref: unknown) => secrets.get(String(ref)) === options.password;
  const port: UnlockPorts = {
    setSecret: async (value) => {
      const ref = `s${++next}`;
      secrets.set(ref, value);
      return ref;
    },
    deleteSecret: async (ref) => secrets.delete(ref),
    testConnection: async (params) => {
      tested.push(params);
      return works(params.passwordSecretRef)
        ? { imap: { ok: true }, smtp: { ok: true } }
        : { imap: { ok: false, errorKind: 'auth-failed' } };
    },
    testEws: async (params) => {
      tested.push(params);
      return works(params.passwordSecretRef)
        ? { ok: true }
        : { ok: false, errorKind: 'auth-failed' };
    },
    readRecord: async () =>
      reads++ === 0 ? options.stored : (options.meanwhile ?? options.stored),
    saveRecord: async (r) => void saved.push(r),
    open: async (account) => void opened.push(account.id),
  };
  return { port, secrets, tested, saved, opened };
}

test('a typed password is kept only when the mailbox works with it and its record did not change', async () => {
  const cases: {
    name: string;
    typed: string;
    meanwhile?: StoredAccountRecord;
    key: string;
    kept: boolean;
  }[] = [
    { name: 'right password', typed: 'mdp', key: UNLOCKED, kept: true },
    { name: 'wrong password', typed: 'faux', key: 'imap.error.authFailed', kept: false },
    {
      name: 'renamed elsewhere meanwhile',
      typed: 'mdp',
      meanwhile: record({ displayName: 'Cabinet (renommé)' }),
      key: CHANGED_DURING_TEST,
      kept: false,
    },
  ];
  for (const c of cases) {
    const { port, secrets, saved, opened } = ports({
      stored: record(),
      password: 'mdp',
      ...(c.meanwhile ? { meanwhile: c.meanwhile } : {}),
    });
    assert.equal(await unlockAccount('cabinet', c.typed, port), c.key, c.name);
    assert.equal(secrets.size, c.kept ? 1 : 0, `${c.name}: secrets left`);
    assert.equal(saved.length, c.kept ? 1 : 0, c.name);
    if (c.kept) {
      const auth = saved[0]!.account.auth as { passwordSecretRef: string };
      assert.equal(secrets.get(auth.passwordSecretRef), 'mdp');
      assert.equal(saved[0]!.account.displayName, 'Cabinet');
      assert.deepEqual(opened, ['cabinet']);
      assert.equal(awaitingKind(saved[0]!.account), null);
    }
  }
});

test('what is tested: EWS with the shared address, POP3 by its protocol, the username or the address', async () => {
  const ews = ports({
    stored: record({
      protocol: 'ews',
      ewsUrl: 'https://ews.test/EWS/Exchange.asmx',
      sharedMailbox: true,
    }),
    password: 'mdp',
  });
  assert.equal(await unlockAccount('cabinet', 'mdp', ews.port), UNLOCKED);
  assert.deepEqual(ews.tested, [
    {
      ewsUrl: 'https://ews.test/EWS/Exchange.asmx',
      username: 'lemoine',
      passwordSecretRef: 's1',
      ewsSharedMailbox: 'lemoine@exemple.fr',
    },
  ]);
  const pop = ports({
    stored: record({
      protocol: 'pop3',
      auth: { kind: 'password', passwordSecretRef: AWAITING_CREDENTIALS },
    }),
    password: 'mdp',
  });
  await unlockAccount('cabinet', 'mdp', pop.port);
  assert.equal(pop.tested[0]!.protocol, 'pop3');
  assert.equal(pop.tested[0]!.username, 'lemoine@exemple.fr');
  // An account that no longer waits (filled by the credential sync) is left alone.
  const filled = ports({
    stored: record({ auth: { kind: 'password', passwordSecretRef: 'deja-la' } }),
    password: 'mdp',
  });
  assert.equal(await unlockAccount('cabinet', 'mdp', filled.port), CHANGED_DURING_TEST);
  assert.equal(filled.secrets.size, 0);
  assert.equal(
    awaitingKind(
      record({ auth: { kind: 'oauth2', username: 'x', tokenSecretRef: AWAITING_CREDENTIALS } })
        .account,
    ),
    'sign-in',
  );
});

test('a password the server refuses is replaced only by one that works, and its secret then deleted', async () => {
  const refusedRecord = (auth: Record<string, unknown>) => record({ auth });
  const cases: {
    name: string;
    auth: Record<string, unknown>;
    typed: string;
    key: string;
    /** The secrets left: the refused one's and, when kept, the new one's. */
    left: string[];
  }[] = [
    {
      name: 'the new password',
      auth: { kind: 'password', username: 'lemoine', passwordSecretRef: 'ancien' },
      typed: 'nouveau',
      key: PASSWORD_REPLACED,
      left: ['nouveau'],
    },
    {
      name: 'the refused one again',
      auth: { kind: 'password', username: 'lemoine', passwordSecretRef: 'ancien' },
      typed: 'refusé',
      key: 'imap.error.authFailed',
      left: ['refusé-avant'],
    },
    {
      name: 'a mailbox signed in with a token',
      auth: { kind: 'oauth2', username: 'lemoine', tokenSecretRef: 'jeton' },
      typed: 'nouveau',
      key: CHANGED_DURING_TEST,
      left: ['refusé-avant'],
    },
  ];
  for (const c of cases) {
    const { port, secrets, saved, opened } = ports({
      stored: refusedRecord(c.auth),
      password: 'nouveau',
    });
    // The secret of the password the server now refuses.
    secrets.set('ancien', 'refusé-avant');
    assert.equal(await replacePassword('cabinet', c.typed, port), c.key, c.name);
    assert.deepEqual([...secrets.values()], c.left, c.name);
    assert.equal(saved.length, c.key === PASSWORD_REPLACED ? 1 : 0, c.name);
    assert.deepEqual(opened, c.key === PASSWORD_REPLACED ? ['cabinet'] : [], c.name);
  }
});
