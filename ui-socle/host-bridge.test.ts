import assert from 'node:assert/strict';
import { mock, test } from 'node:test';
import {
  createHostBridge,
  readAppearance,
  validAddress,
  type BridgeWindow,
} from './host-bridge.ts';

/** A framed window whose parent records what is posted to it. */
function framedWindow() {
  const posted: { message: Record<string, unknown>; origin: string }[] = [];
  const parent = {
    postMessage: (message: unknown, origin: string) =>
      posted.push({ message: message as Record<string, unknown>, origin }),
  };
  let handler: ((event: MessageEvent) => void) | undefined;
  const win: BridgeWindow = {
    parent,
    addEventListener: (_type, listener) => (handler = listener),
    removeEventListener: () => (handler = undefined),
  };
  const deliver = (data: unknown, origin = 'http://host.test', source: unknown = parent) =>
    handler?.({ data, origin, source } as unknown as MessageEvent);
  return { win, posted, deliver, parent };
}

test('the first hello fixes the host origin; later hellos from elsewhere are ignored', () => {
  const { win, deliver } = framedWindow();
  const bridge = createHostBridge(win);
  assert.equal(bridge.embedded(), false);
  deliver({ type: 'voldrane.hello', v: 1, appearance: { theme: 'dark', locale: 'fr-FR' } });
  assert.equal(bridge.embedded(), true);
  assert.deepEqual(bridge.appearance(), { theme: 'dark', locale: 'fr-FR' });
  deliver({ type: 'voldrane.hello', v: 1, appearance: { theme: 'light' } }, 'http://evil.test');
  assert.deepEqual(bridge.appearance(), { theme: 'dark', locale: 'fr-FR' });
  deliver({ type: 'voldrane.hello', v: 1, appearance: { theme: 'light', textZoom: 1.25 } });
  assert.deepEqual(bridge.appearance(), { theme: 'light', textZoom: 1.25 });
});

test('messages of another version or from another window are not heard', () => {
  const { win, deliver } = framedWindow();
  const bridge = createHostBridge(win);
  deliver({ type: 'voldrane.hello', v: 2 });
  deliver({ type: 'voldrane.hello', v: 1 }, 'http://host.test', {});
  assert.equal(bridge.embedded(), false);
});

test('appearance keeps only valid members', () => {
  const cases: [unknown, unknown][] = [
    [{ theme: 'sepia', locale: 'FR', textZoom: 4 }, null],
    [{ locale: 'deu-AT' }, { locale: 'deu-AT' }],
    [{ locale: 'de-Latn1' }, null],
    [{ textZoom: 0.5 }, { textZoom: 0.5 }],
    [{ textZoom: Number.NaN }, null],
    ['dark', null],
  ];
  for (const [input, expected] of cases) assert.deepEqual(readAppearance(input), expected);
});

test('valid addresses are trimmed and lower-cased', () => {
  assert.equal(validAddress('  Dr.Martin@Cabinet.FR '), 'dr.martin@cabinet.fr');
  for (const bad of [
    'a b@c.fr',
    'a@b@c',
    '@c.fr',
    'a@',
    'a\u0007@b.fr',
    'x'.repeat(250) + '@b.fr',
    3,
  ]) {
    assert.equal(validAddress(bad), null, String(bad));
  }
});

test('openMessage posts only after a hello, to the host origin, with valid optional fields', () => {
  const { win, deliver, posted } = framedWindow();
  const bridge = createHostBridge(win);
  assert.equal(bridge.openMessage('INBOX', '<a@b>', 3, 'x@y.fr'), false);
  deliver({ type: 'voldrane.hello', v: 1 });
  assert.equal(bridge.openMessage('', '<a@b>'), false);
  assert.equal(bridge.openMessage('INBOX', '<a@b>', 0, 'not an address'), true);
  assert.equal(bridge.openMessage('INBOX', '<a@b>', 12, 'X@Y.fr'), true);
  assert.deepEqual(posted, [
    {
      message: { type: 'pravelon.openMessage', folder: 'INBOX', messageId: '<a@b>', v: 1 },
      origin: 'http://host.test',
    },
    {
      message: {
        type: 'pravelon.openMessage',
        folder: 'INBOX',
        messageId: '<a@b>',
        uid: 12,
        account: 'x@y.fr',
        v: 1,
      },
      origin: 'http://host.test',
    },
  ]);
});

test('messageAction answers locally without a valid uid or account, and waits for the matching result', async () => {
  const { win, deliver, posted } = framedWindow();
  const bridge = createHostBridge(win);
  assert.deepEqual(await bridge.messageAction('INBOX', '<m>', 0, 'x@y.fr', 'trash'), {
    done: false,
    reason: 'unknown-message',
  });
  assert.deepEqual(await bridge.messageAction('INBOX', '<m>', 5, 'x@y.fr', 'trash'), {
    done: false,
    reason: 'no-answer',
  });
  assert.equal(posted.length, 0);
  deliver({ type: 'voldrane.hello', v: 1 });
  const answer = bridge.messageAction('INBOX', '<m>', 5, 'x@y.fr', 'move', 'Archives');
  const sent = posted[0]?.message ?? {};
  assert.match(String(sent.requestId), /^r-[0-9a-z]+-[0-9a-z]{8}$/);
  assert.equal(sent.destFolder, 'Archives');
  deliver({ type: 'voldrane.messageAction.result', v: 1, requestId: 'other', done: true });
  deliver(
    { type: 'voldrane.messageAction.result', v: 1, requestId: sent.requestId, done: true },
    'http://evil.test',
  );
  deliver({
    type: 'voldrane.messageAction.result',
    v: 1,
    requestId: sent.requestId,
    done: false,
    reason: 'not-found',
  });
  assert.deepEqual(await answer, { done: false, reason: 'not-found' });
});

test('a host that answers too late gives no-answer and an empty folder list', async (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const { win, deliver, posted } = framedWindow();
  const bridge = createHostBridge(win);
  deliver({ type: 'voldrane.hello', v: 1 });
  const action = bridge.messageAction('INBOX', '<m>', 5, 'x@y.fr', 'trash');
  const folders = bridge.listFolders('x@y.fr');
  t.mock.timers.tick(10_000);
  assert.deepEqual(await folders, []);
  t.mock.timers.tick(5_000);
  assert.deepEqual(await action, { done: false, reason: 'no-answer' });
  // The late result is ignored.
  deliver({
    type: 'voldrane.messageAction.result',
    v: 1,
    requestId: posted[0]?.message.requestId,
    done: true,
  });
});

test('listFolders keeps entries with text path and name', async () => {
  const { win, deliver, posted } = framedWindow();
  const bridge = createHostBridge(win);
  assert.deepEqual(await bridge.listFolders('bad'), []);
  deliver({ type: 'voldrane.hello', v: 1 });
  const pending = bridge.listFolders('x@y.fr');
  const requestId = posted[0]?.message.requestId;
  deliver({
    type: 'voldrane.folders',
    v: 1,
    requestId,
    folders: [
      { path: 'INBOX', name: 'Réception', specialUse: '\\Inbox' },
      { path: 'A', name: 'A', specialUse: 4 },
      { path: 1 },
      null,
    ],
  });
  assert.deepEqual(await pending, [
    { path: 'INBOX', name: 'Réception', specialUse: '\\Inbox' },
    { path: 'A', name: 'A', specialUse: null },
  ]);
});

test('listeners hear hello, open results and senders to show', () => {
  const { win, deliver } = framedWindow();
  const bridge = createHostBridge(win);
  const heard = mock.fn();
  bridge.subscribe(heard);
  deliver({ type: 'voldrane.showSender', v: 1, address: 'a@b.fr' }); // before any hello: ignored
  deliver({ type: 'voldrane.hello', v: 1 });
  deliver({ type: 'voldrane.openMessage.result', v: 1, found: false });
  deliver({ type: 'voldrane.showSender', v: 1, address: ' Secretariat@Cabinet.fr ' });
  deliver({ type: 'voldrane.showSender', v: 1, address: 'nope' });
  assert.deepEqual(
    heard.mock.calls.map((c) => c.arguments[0]),
    [
      { kind: 'hello' },
      { kind: 'result', found: false },
      { kind: 'showSender', address: 'secretariat@cabinet.fr' },
    ],
  );
});
