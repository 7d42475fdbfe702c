import assert from 'node:assert/strict';
import { test } from 'node:test';
import { readLayout } from './dock.ts';

test('a kept dock layout is read back, and anything unreadable falls back to the right at normal size', () => {
  const cases: [string | null, ReturnType<typeof readLayout>][] = [
    ['{"side":"bottom","size":"max"}', { side: 'bottom', size: 'max' }],
    ['{"side":"right","size":"min"}', { side: 'right', size: 'min' }],
    ['{"side":"left","size":"huge"}', { side: 'right', size: 'normal' }],
    ['not json', { side: 'right', size: 'normal' }],
    [null, { side: 'right', size: 'normal' }],
  ];
  for (const [raw, expected] of cases) assert.deepEqual(readLayout(raw), expected, String(raw));
});
