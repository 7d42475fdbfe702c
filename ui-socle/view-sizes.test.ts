import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createViewSizeMemory } from './view-sizes.ts';
import { makeDom, memoryStorage } from './test-dom.ts';

test('sizes of known panes are stored, forgotten, and restored within their bounds', () => {
  const storage = memoryStorage();
  const memory = createViewSizeMemory(storage);
  memory.onResize('folders', 100);
  memory.onResize('dockHeight', 300);
  memory.onResize('group-3', 500);
  memory.onResize('unknownPane', 10);
  memory.onResize('dockHeight');
  assert.deepEqual(JSON.parse(storage.data.get('vd-view-sizes') ?? ''), {
    folders: 100,
    'group-3': 500,
  });
  const dom = makeDom();
  assert.equal(memory.restore(dom.app), 2);
  assert.equal(dom.app.style.getPropertyValue('--vd-pane-folders'), '160px');
  assert.equal(dom.app.style.getPropertyValue('--vd-group-3-size'), '500px');
});

test('unreadable storage counts as empty', () => {
  for (const stored of ['{not json', '[1,2]', 'null']) {
    const memory = createViewSizeMemory(memoryStorage({ 'vd-sizes': stored }), 'vd-sizes');
    assert.equal(memory.restore(makeDom().app), 0);
    memory.onResize('folders', 200); // and is replaced by the next write
  }
});
