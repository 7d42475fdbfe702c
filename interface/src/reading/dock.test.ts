import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createDock, readDock, type DockSettings } from './dock.ts';

test('a stored dock reads as bottom and minimised unless it names a known side and state', () => {
  const cases: [unknown, DockSettings][] = [
    [
      { side: 'left', state: 'closed' },
      { side: 'bottom', state: 'min' },
    ],
    [null, { side: 'bottom', state: 'min' }],
    [
      { side: 'right', state: 'max' },
      { side: 'right', state: 'max' },
    ],
    [
      { side: 'bottom', state: 'open' },
      { side: 'bottom', state: 'open' },
    ],
  ];
  for (const [stored, read] of cases) assert.deepEqual(readDock(stored), read);
});

test('a source tab shown for the first time is chosen and opens a minimised dock, once per message', () => {
  const stored: DockSettings[] = [];
  const dock = createDock({ side: 'bottom', state: 'min' }, (d) => stored.push(d));
  dock.sourceShown('m1');
  assert.equal(dock.getModel().state, 'open');
  assert.equal(dock.selectedTab(['attachments', 'source']), 'source');
  dock.clickTab('attachments', ['attachments', 'source']);
  dock.action('min');
  dock.sourceShown('m1');
  assert.equal(dock.getModel().state, 'min', 'the same message does not force it again');
  assert.deepEqual(stored.at(-1), { side: 'bottom', state: 'min' });
});

test('clicking the selected tab of an open dock minimises it; a click on a minimised one opens it', () => {
  const dock = createDock({ side: 'right', state: 'open' }, () => undefined);
  const tabs = ['attachments', 'links'];
  assert.equal(dock.selectedTab(tabs), 'attachments');
  dock.clickTab('attachments', tabs);
  assert.equal(dock.getModel().state, 'min');
  dock.clickTab('attachments', tabs);
  assert.equal(dock.getModel().state, 'open');
  dock.clickTab('links', tabs);
  assert.deepEqual([dock.getModel().state, dock.selectedTab(tabs)], ['open', 'links']);
  // A tab the next message lacks falls back to the first one.
  assert.equal(dock.selectedTab(['attachments']), 'attachments');
  dock.action('side');
  dock.action('max');
  assert.deepEqual([dock.getModel().side, dock.getModel().state], ['bottom', 'max']);
  dock.action('max');
  assert.equal(dock.getModel().state, 'open');
});

test('a dock opened on one message folds to its head for the next: each message opens on its body', () => {
  const stored: DockSettings[] = [];
  const dock = createDock({ side: 'bottom', state: 'open' }, (d) => stored.push(d));
  dock.messageShown('m1');
  dock.action('max');
  dock.messageShown('m1');
  assert.equal(dock.getModel().state, 'max', 'redraws of the same message keep it');
  dock.messageShown('m2');
  assert.equal(dock.getModel().state, 'min');
  assert.deepEqual(stored.at(-1), { side: 'bottom', state: 'min' });
  dock.clickTab('attachments', ['attachments']);
  assert.equal(dock.getModel().state, 'open');
  dock.messageShown('m3');
  assert.equal(dock.getModel().state, 'min', 'an open dock folds as a maximised one does');
  assert.equal(dock.selectedTab(['attachments', 'links']), 'attachments', 'the tab chosen stays');
  const writes = stored.length;
  dock.messageShown('m4');
  assert.equal(stored.length, writes, 'a folded dock stays so with nothing stored');
});

test('after a start the first message shows the dock as it was left, maximised included', () => {
  const dock = createDock({ side: 'right', state: 'max' }, () => undefined);
  dock.messageShown('m2');
  assert.equal(dock.getModel().state, 'max');
  dock.messageShown('m3');
  assert.equal(dock.getModel().state, 'min');
});
