import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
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
