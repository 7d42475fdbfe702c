import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  firstPage,
  joinNewestPage,
  LoadReplacedError,
  mergeAccounts,
  mergeWholeListing,
  singleRun,
  throttle,
  wholeFolder,
  type Timers,
} from './loading.ts';
import { numbered, scriptedAgent } from './scripted-agent.ts';
import type { MessageSummary } from './summary.ts';
import { createAgentClient } from '../host/agent-client.ts';

test('a folder of 500 fills the first page; one of 499 does not', async () => {
  for (const [count, full] of [
    [499, false],
    [500, true],
    [1200, true],
  ] as const) {
    const agent = scriptedAgent({ acc: { INBOX: numbered(count) } });
    const page = await firstPage(agent.client, 'acc', 'INBOX');
    assert.equal(page.full, full, `${count} messages`);
    assert.equal(page.messages.length, Math.min(count, 500));
    assert.deepEqual(agent.calls[0]?.params, {
      accountId: 'acc',
      folder: 'INBOX',
      options: { limit: 500 },
    });
  }
});

test('the whole folder comes in pages of 300 after the last id', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(700) } });
  const all = await wholeFolder(agent.client, 'acc', 'INBOX', () => true);
  assert.equal(all.length, 700);
  assert.deepEqual(
    agent.calls.map((c) => (c.params.options as { cursor?: string }).cursor),
    [undefined, 'm300', 'm600'],
  );
});

test('paging stops on a page that adds nothing or has no last id', async () => {
  const page = numbered(300);
  let calls = 0;
  const repeating = async () => {
    calls += 1;
    return page;
  };
  assert.equal((await wholeFolder(createAgentClient(repeating), 'a', 'f', () => true)).length, 300);
  assert.equal(calls, 2);
  let served = 0;
  const noId = async () => (served++ === 0 ? [...page.slice(0, 299), { subject: 'x' }] : page);
  assert.equal((await wholeFolder(createAgentClient(noId), 'a', 'f', () => true)).length, 299);
  assert.equal(served, 1);
});

test('another load abandons the background load', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(900) } });
  let current = true;
  agent.before = () => {
    if (agent.calls.length === 2) current = false;
  };
  await assert.rejects(
    wholeFolder(agent.client, 'acc', 'INBOX', () => current),
    LoadReplacedError,
  );
  assert.equal(agent.calls.length, 2);
});

test('merging the whole listing keeps what changed meanwhile', () => {
  const s = (id: string, extra: Partial<MessageSummary> = {}): MessageSummary => ({ id, ...extra });
  const first = [s('a'), s('b'), s('c')];
  const current = [s('new'), s('a', { seen: true }), s('c')];
  const whole = [s('a'), s('b'), s('c'), s('d'), s('e')];
  const merged = mergeWholeListing(first, current, whole);
  assert.deepEqual(
    merged.map((m) => m.id),
    ['new', 'a', 'c', 'd', 'e'],
  );
  assert.equal(merged[1]!.seen, true, 'the current version wins');
});

test('after an operation the fresh page joins the older messages, unless one was touched', () => {
  const previous = numbered(8);
  const page = previous.slice(1, 5);
  const joined = joinNewestPage(page, previous, new Set(['m1']));
  assert.deepEqual(
    joined?.map((m) => m.id),
    ['m2', 'm3', 'm4', 'm5', 'm6', 'm7', 'm8'],
  );
  assert.equal(joinNewestPage(page, previous, new Set(['m7'])), null);
});

test('accounts are merged newest first; a failure counts only when every account failed', async () => {
  const accounts = [
    { id: 'a', displayName: 'Cabinet', color: '#123456' },
    { id: 'b|2' },
    { id: 'c' },
  ];
  const answers: Record<string, () => Promise<MessageSummary[]>> = {
    a: async () => [{ id: 'x', date: '2026-01-02T00:00:00Z' }],
    'b|2': async () => [{ id: 'y', date: '2026-01-03T00:00:00Z' }],
    c: async () => {
      throw new Error('hors ligne');
    },
  };
  const { messages } = await mergeAccounts(accounts, (a) => answers[a.id]!());
  assert.deepEqual(
    messages.map((m) => m.id),
    ['b%7C2|y', 'a|x'],
  );
  assert.equal(messages[1]!.accountDisplayName, 'Cabinet');
  await assert.rejects(
    mergeAccounts([accounts[2]!, accounts[2]!], (a) => answers[a.id]!()),
    /hors ligne/,
  );
});

function fakeTimers(): Timers & { fire(): void; pending: number } {
  const queue: (() => void)[] = [];
  return {
    setTimeout: (fn) => queue.push(fn),
    clearTimeout: () => undefined,
    fire: () => queue.shift()?.(),
    get pending() {
      return queue.length;
    },
  };
}

test('change events refresh at once, then at most once more after the pause', async () => {
  const timers = fakeTimers();
  let runs = 0;
  const t = throttle(async () => void (runs += 1), timers);
  t.call();
  await Promise.resolve();
  assert.equal(runs, 1);
  t.call();
  t.call();
  t.call();
  await new Promise((r) => setImmediate(r));
  assert.equal(runs, 1, 'calls during the pause wait');
  timers.fire();
  await new Promise((r) => setImmediate(r));
  assert.equal(runs, 2, 'exactly one more run');
  timers.fire();
  await new Promise((r) => setImmediate(r));
  assert.equal(runs, 2);
  assert.equal(timers.pending, 0);
});

test('a refresh asked during a refresh runs exactly once more', async () => {
  let runs = 0;
  let release!: () => void;
  const refresh = singleRun(async () => {
    runs += 1;
    if (runs === 1) await new Promise<void>((r) => (release = r));
  });
  const first = refresh();
  void refresh();
  void refresh();
  release();
  await first;
  assert.equal(runs, 2);
});

test('listed summaries share their repeated lists and read as the agent sent them', async () => {
  // As the local agent lists a folder: lists even when empty, the same recipients each time.
  const sent = numbered(700).map((m, i) => ({
    ...m,
    folder: 'INBOX',
    to: ['moi@cabinet.fr'],
    cc: [],
    references: i % 2 ? [`<r${i}@x>`] : [],
    tags: i % 3 ? [] : ['$label1'],
    headerSignals: [],
  }));
  const agent = scriptedAgent({ acc: { INBOX: sent } });
  // Each page parsed afresh, as the page receives it.
  const listed = await wholeFolder(
    createAgentClient(async (method, params) =>
      JSON.parse(JSON.stringify(await agent.call(method, params))),
    ),
    'acc',
    'INBOX',
    () => true,
  );
  assert.deepEqual(listed, sent);
  const [a, b, c, d] = [listed[0]!, listed[1]!, listed[2]!, listed[699]!];
  assert.equal(a.to, d.to, 'one recipients list across pages');
  assert.equal(a.cc, d.cc);
  assert.equal(b.tags, c.tags);
  assert.equal(a.references, c.references);
  assert.notEqual(b.references, listed[3]!.references);
  assert.throws(() => (a.to as string[]).push('autre@x.fr'), TypeError);
});
