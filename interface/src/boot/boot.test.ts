import assert from 'node:assert/strict';
import { test } from 'node:test';
import { makeDom } from '@voldrane/ui-socle/test-dom';
import { startWhenReady } from './boot.ts';

test('the boot starts at once on a loaded document and waits for a loading one', async () => {
  const dom = makeDom();
  let runs = 0;
  startWhenReady(dom.document, () => (runs += 1));
  assert.equal(runs, 1);
  const loading = {
    readyState: 'loading',
    listeners: [] as (() => void)[],
    addEventListener(_: string, fn: () => void) {
      this.listeners.push(fn);
    },
  };
  startWhenReady(loading as unknown as Document, () => (runs += 1));
  assert.equal(runs, 1);
  loading.listeners[0]!();
  assert.equal(runs, 2);
  await dom.close();
});
