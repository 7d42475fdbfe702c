import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeDom } from '@voldrane/ui-socle/test-dom';
import { AgentCallError } from './agent-caller.ts';
import { createInterfaceJournal, installJournalHooks } from './journal.ts';

test('the journal records slow and failed calls, repeated clicks and frozen frames', async () => {
  let now = Date.parse('2026-12-14T08:00:00Z');
  const journal = createInterfaceJournal({
    now: () => now,
    visible: () => true,
    focused: () => false,
  });
  const call = journal.wrapCaller(async (method) => {
    now += method === 'slow' ? 1200 : 40;
    if (method === 'boom')
      throw new AgentCallError('agent-timeout', "délai dépassé en attendant l'agent local");
    if (method === 'odd') throw Object.assign(new Error('x'), { code: 'not a code!' });
    return 1;
  });
  await call('slow', {});
  await call('fast', {});
  await assert.rejects(call('boom', {}));
  await assert.rejects(call('odd', {}));
  for (let i = 0; i < 3; i += 1) {
    journal.noteClick('message.archive');
    now += 500;
  }
  journal.noteHeartbeat(2600);
  journal.noteHeartbeat(2400);
  journal.record('contact dr.x@hopital.example');
  const texts = journal.lines().map((line) => line.replace(/^\S+ \[interface\] /, ''));
  assert.deepEqual(texts, [
    'slow attendu 1200 ms (fenêtre sans le focus)',
    'boom ÉCHEC après 40 ms (AgentCallError: agent-timeout)',
    'odd ÉCHEC après 40 ms (Error)',
    'clics répétés sur message.archive (le bouton ne semble pas répondre)',
    'fenêtre figée 1600 ms (fenêtre sans le focus, dernier geste message.archive il y a 500 ms)',
    'contact dr.x@hopital.example',
  ]);
  assert.match(journal.text(), /contact <adresse>$/);
  for (let i = 0; i < 400; i += 1) journal.record(`ligne ${i}`);
  assert.equal(journal.lines().length, 300);
  assert.match(journal.lines()[0]!, /ligne 100$/);
});

test('a call still unanswered after 30 s is recorded then; one answered before leaves nothing', async () => {
  const timers = new Set<() => void>();
  const journal = createInterfaceJournal({
    now: () => Date.parse('2026-12-14T08:00:00Z'),
    visible: () => true,
    focused: () => true,
    after: (ms, work) => {
      assert.equal(ms, 30_000);
      timers.add(work);
      return () => timers.delete(work);
    },
  });
  let answer = (): void => undefined;
  const call = journal.wrapCaller((method) =>
    method === 'feedAdd' ? new Promise(() => undefined) : new Promise((r) => (answer = () => r(1))),
  );
  void call('feedAdd', {});
  const quick = call('feedList', {});
  answer();
  await quick;
  assert.equal(timers.size, 1);
  for (const work of timers) work();
  assert.deepEqual(
    journal.lines().map((line) => line.replace(/^\S+ \[interface\] /, '')),
    ['feedAdd toujours sans réponse après 30 s'],
  );
});

test('a heartbeat held by the print dialog is not a frozen window; a late one after it is', () => {
  let now = Date.parse('2026-12-14T08:00:00Z');
  const journal = createInterfaceJournal({
    now: () => now,
    visible: () => true,
    focused: () => true,
  });
  // The dialog held the page's script for 19.7 s, then the next beat came.
  now += 20_695;
  journal.noteModalWait();
  now += 5;
  journal.noteHeartbeat(20_700);
  now += 4_000;
  journal.noteHeartbeat(4_000);
  assert.deepEqual(
    journal.lines().map((line) => line.replace(/^\S+ \[interface\] /, '')),
    ['fenêtre figée 3000 ms'],
  );
});

test('the heartbeat beats only while the page is in use: a freeze then is a line, at rest no timer', async () => {
  const dom = makeDom();
  const win = dom.window as unknown as Window;
  // The page's live timers, and a wait for them all to end.
  const live = new Set<number>();
  let settled = (): void => undefined;
  const changed = (): void => {
    if (!live.size) settled();
  };
  const set = win.setTimeout.bind(win);
  const clear = win.clearTimeout.bind(win);
  win.setTimeout = ((fn: () => void, ms?: number) => {
    const id: number = set(() => {
      live.delete(id);
      fn();
      changed();
    }, ms);
    live.add(id);
    return id;
  }) as typeof win.setTimeout;
  win.clearTimeout = ((id: number) => {
    live.delete(id);
    clear(id);
    changed();
  }) as typeof win.clearTimeout;
  win.setInterval = (() => assert.fail('no periodic timer')) as never;
  const journal = createInterfaceJournal({
    now: () => Date.now(),
    visible: () => true,
    focused: () => true,
  });
  const stop = installJournalHooks(journal, dom.document, null, undefined, 2_000);
  assert.equal(live.size, 0, 'nothing armed at rest');

  const frozen = new Promise<void>((resolve) =>
    journal.listen(() => {
      if (journal.lines().some((line) => line.includes('fenêtre figée'))) resolve();
    }),
  );
  // A key whose handling holds the page for 2.7 s.
  dom.document.addEventListener('keydown', () => {
    const until = Date.now() + 2_700;
    while (Date.now() < until);
  });
  const rest = new Promise<void>((resolve) => (settled = resolve));
  dom.key(dom.app, 'a');
  await frozen;
  assert.match(journal.lines().at(-1)!, /fenêtre figée (1[6-9]|[2-9])\d\d ms/);
  await rest;
  assert.equal(live.size, 0, 'at rest again once the page is left alone');
  stop();
  await dom.close();
});
