import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ReviewWatch } from './review-watch.ts';
import { openTestStore } from './test-store.ts';

test('the journal of changed messages is let go by pages, the last line kept so that no number returns', () => {
  const t = openTestStore({ plaintext: true });
  try {
    const watch = new ReviewWatch(t.store);
    const lines = () =>
      Number(t.store.db.prepare('SELECT count(*) AS n FROM temp.review_changed').get()?.['n']);
    const keys = Array.from({ length: 25 }, (_, i) =>
      t.add({ id: `<m${i}@x>`, bodyText: `Résultat ${i}` }),
    );
    const mark = watch.changesMark();
    assert.deepEqual(watch.changedSince(0), new Set(keys));
    const before = lines();
    let pages = 0;
    while (watch.forgetChanges(mark.seq, 10)) pages++;
    assert.equal(pages, Math.floor((before - 1) / 10), `${before} lines let go 10 at a time`);
    assert.equal(lines(), 1, 'only the last line stays');
    assert.deepEqual(watch.changedSince(mark.seq), new Set());
    const later = t.add({ id: '<later@x>', bodyText: 'Plus tard' });
    assert.deepEqual(watch.changedSince(mark.seq), new Set([later]));
    assert.ok(watch.changesMark().seq > mark.seq);
  } finally {
    t.close();
  }
});
