import assert from 'node:assert/strict';
import { test } from 'node:test';
import { accountOf, keepPairing, readFrameMessage } from './frame-messages.ts';

test('only a loopback address is kept as a pairing, and nothing else of the answer', () => {
  const cases: [unknown, string | null][] = [
    [{ baseUrl: 'http://127.0.0.1:7845' }, 'http://127.0.0.1:7845'],
    [{ baseUrl: 'http://127.0.0.1' }, 'http://127.0.0.1'],
    [{ baseUrl: 'http://127.0.0.1:7845', token: 'jeton' }, 'http://127.0.0.1:7845'],
    [{ baseUrl: 'http://localhost:7845' }, null],
    [{ baseUrl: 'https://127.0.0.1:7845' }, null],
    [{ baseUrl: 'http://127.0.0.1:7845/' }, null],
    [{ baseUrl: 'http://127.0.0.1.evil.test' }, null],
    [{ token: 'jeton' }, null],
    [null, null],
  ];
  for (const [answer, expected] of cases) {
    const kept = keepPairing(answer);
    assert.equal(kept?.baseUrl ?? null, expected, JSON.stringify(answer));
    if (kept) assert.deepEqual(Object.keys(kept).sort(), ['baseUrl', 'origin']);
  }
});

test('mailbox addresses: one "@" between non-empty parts, no blanks, lower-cased', () => {
  const cases: [unknown, string | null][] = [
    ['Dr.Martin@Cabinet.test', 'dr.martin@cabinet.test'],
    ['a@b', 'a@b'],
    ['@b', null],
    ['a@', null],
    ['a@b@c', null],
    ['a b@c', null],
    [`${'a'.repeat(250)}@b.fr`, null],
    [42, null],
  ];
  for (const [value, expected] of cases) assert.equal(accountOf(value), expected, String(value));
});

test('messages from the frame pass their checks or get no answer at all', () => {
  const base = { v: 1, folder: 'INBOX', messageId: '<m1@x.test>' };
  const action = {
    ...base,
    type: 'pravelon.messageAction',
    requestId: 'r-1',
    uid: 7,
    account: 'A@x.test',
    action: 'trash',
  };
  const cases: [unknown, unknown][] = [
    [
      { ...base, type: 'pravelon.openMessage' },
      { kind: 'open', folder: 'INBOX', messageId: '<m1@x.test>' },
    ],
    // A bad account is dropped from an open request, which still stands.
    [
      { ...base, type: 'pravelon.openMessage', uid: 3, account: 'pas une adresse' },
      { kind: 'open', folder: 'INBOX', messageId: '<m1@x.test>', uid: 3 },
    ],
    [{ ...base, type: 'pravelon.openMessage', uid: 0 }, null],
    [{ ...base, type: 'pravelon.openMessage', folder: 'IN\u0000BOX' }, null],
    [{ ...base, type: 'pravelon.openMessage', v: 2 }, null],
    [{ ...base, type: 'pravelon.openMessage', messageId: 'x'.repeat(999) }, null],
    [
      action,
      {
        kind: 'action',
        requestId: 'r-1',
        folder: 'INBOX',
        messageId: '<m1@x.test>',
        uid: 7,
        account: 'a@x.test',
        action: 'trash',
      },
    ],
    [{ ...action, action: 'move' }, null],
    [
      { ...action, action: 'move', destFolder: 'Archives' },
      {
        kind: 'action',
        requestId: 'r-1',
        folder: 'INBOX',
        messageId: '<m1@x.test>',
        uid: 7,
        account: 'a@x.test',
        action: 'move',
        destFolder: 'Archives',
      },
    ],
    [{ ...action, action: 'delete' }, null],
    [{ ...action, uid: undefined }, null],
    [{ ...action, account: 'x' }, null],
    [{ ...action, requestId: 'r 1' }, null],
    [{ ...action, requestId: 'r'.repeat(65) }, null],
    [
      { v: 1, type: 'pravelon.listFolders', requestId: 'r-2', account: 'a@x.test' },
      { kind: 'folders', requestId: 'r-2', account: 'a@x.test' },
    ],
    [{ v: 1, type: 'pravelon.listFolders', requestId: 'r-2' }, null],
    [{ v: 1, type: 'voldrane.hello' }, null],
    ['pravelon.openMessage', null],
  ];
  for (const [data, expected] of cases)
    assert.deepEqual(readFrameMessage(data), expected, JSON.stringify(data));
});
