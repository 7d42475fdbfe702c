import assert from 'node:assert/strict';
import { test } from 'node:test';
import { bodyZoom } from './message-frames.ts';

test('a message body is zoomed to fit, never below 0.6', () => {
  const cases: [number, number, number][] = [
    [500, 500, 1],
    [500, 501, 1],
    [500, 600, 500 / 600],
    [500, 2000, 0.6],
    [0, 800, 1],
  ];
  for (const [visible, content, zoom] of cases)
    assert.equal(bodyZoom(visible, content), zoom, `${visible}/${content}`);
});
