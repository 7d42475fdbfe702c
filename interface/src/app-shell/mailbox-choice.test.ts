import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  accountForAddress,
  waitForFirstLoad,
  chooseMailbox,
  LAST_VIEW_KEY,
  mailboxKey,
  readLastView,
  UNIFIED_ID,
  writeLastView,
  type ChoosableAccount,
} from './mailbox-choice.ts';

const a = (id: string, inUnified = true): ChoosableAccount => ({ id, inUnified });

test('which mailbox opens', () => {
  const cases: [string, ChoosableAccount[], object, object][] = [
    [
      'unified with two members',
      [a('x'), a('y')],
      { accountId: UNIFIED_ID },
      { kind: 'unified', role: 'inbox', members: ['x', 'y'] },
    ],
    [
      'unified with its stored role',
      [a('x'), a('y')],
      { accountId: UNIFIED_ID, unifiedRole: 'sent' },
      { kind: 'unified', role: 'sent', members: ['x', 'y'] },
    ],
    [
      'unified with one member opens the last account',
      [a('x'), a('y', false)],
      { accountId: UNIFIED_ID },
      { kind: 'account', id: 'y' },
    ],
    ['the remembered account', [a('x'), a('y')], { accountId: 'x' }, { kind: 'account', id: 'x' }],
    [
      'a remembered account that is gone',
      [a('x'), a('y')],
      { accountId: 'z' },
      { kind: 'account', id: 'y' },
    ],
    ['nothing remembered', [a('x')], {}, { kind: 'account', id: 'x' }],
    ['no account', [], { accountId: UNIFIED_ID }, { kind: 'placeholder' }],
  ];
  for (const [name, accounts, last, expected] of cases) {
    assert.deepEqual(chooseMailbox(accounts, { folders: {}, ...last }), expected, name);
  }
  assert.equal(mailboxKey({ kind: 'account', id: 'x' }, []), 'x');
  assert.equal(mailboxKey({ kind: 'account', id: 'x' }, ['p', 'q']), 'x|à-ouvrir:p,q');
  assert.equal(
    mailboxKey({ kind: 'unified', role: 'inbox', members: ['x', 'y'] }, []),
    '*unified*|inbox|x,y',
  );
});

test('the last view is read leniently and written by merging', () => {
  const store = new Map<string, string>();
  const storage = {
    getItem: (k: string) => store.get(k) ?? null,
    setItem: (k: string, v: string) => void store.set(k, v),
  };
  store.set(LAST_VIEW_KEY, '{not json');
  assert.deepEqual(readLastView(storage), { folders: {} });
  store.set(
    LAST_VIEW_KEY,
    JSON.stringify({ accountId: 3, unifiedRole: 'odd', folders: { x: 'INBOX/Labo', y: 7 } }),
  );
  assert.deepEqual(readLastView(storage), { folders: { x: 'INBOX/Labo' } });
  writeLastView(storage, { accountId: UNIFIED_ID, unifiedRole: 'tag:$label1' });
  assert.deepEqual(readLastView(storage), {
    accountId: UNIFIED_ID,
    unifiedRole: 'tag:$label1',
    folders: { x: 'INBOX/Labo' },
  });
  const refusing = {
    getItem: () => null,
    setItem: () => {
      throw new Error('quota');
    },
  };
  writeLastView(refusing, { accountId: 'x' });
});

test('opening for an address finds the account by address or alias and waits for its first load', async (t) => {
  const accounts = [
    { id: 'a1', email: 'cabinet@morvan.example' },
    { id: 'a2', email: 'dr.vidal@clinique.example', aliases: ['Secretariat@Clinique.example'] },
  ];
  assert.equal(accountForAddress(accounts, ' CABINET@morvan.example ')?.id, 'a1');
  assert.equal(accountForAddress(accounts, 'secretariat@clinique.example')?.id, 'a2');
  assert.equal(accountForAddress(accounts, 'inconnu@example.org'), null);

  t.mock.timers.enable({ apis: ['setTimeout'] });
  let state = { accountId: 'a1' as string | null, loaded: true };
  const listeners = new Set<() => void>();
  const watch = {
    state: () => state,
    subscribe: (l: () => void) => {
      listeners.add(l);
      return () => void listeners.delete(l);
    },
  };
  const change = (next: typeof state) => {
    state = next;
    for (const l of [...listeners]) l();
  };
  const switched = waitForFirstLoad(watch, 'a2');
  change({ accountId: 'a2', loaded: false });
  t.mock.timers.tick(14_000);
  change({ accountId: 'a2', loaded: true });
  assert.equal(await switched, true);
  assert.equal(listeners.size, 0, 'the wait stops listening');

  const never = waitForFirstLoad(watch, 'a1');
  change({ accountId: 'a1', loaded: false });
  t.mock.timers.tick(15_000);
  assert.equal(await never, false, 'at most 15 s');
});
