import { test } from 'node:test';
import assert from 'node:assert/strict';
import { methodGroups } from '../testing.ts';
import { clinicalScheduledMethods } from './clinical-scheduled.ts';

test('scheduled tasks are kept by due time and read back as given', async () => {
  const { call } = methodGroups([clinicalScheduledMethods]);
  const later = { id: 'p2', kind: 'snooze', dueAt: '2026-03-02T08:00:00Z', extra: { x: 1 } };
  await call('productivitySchedule', { task: later });
  await call('productivitySchedule', {
    task: { id: 'p1', kind: 'send', dueAt: '2026-03-01T08:00:00Z' },
  });
  assert.deepEqual(
    ((await call('productivityList')) as { id: string }[]).map((t) => t.id),
    ['p1', 'p2'],
  );
  assert.deepEqual(await call('productivityGet', { id: 'p2' }), later);
  await call('productivityCancel', { id: 'p2' });
  assert.equal(await call('productivityGet', { id: 'p2' }), null);
});
