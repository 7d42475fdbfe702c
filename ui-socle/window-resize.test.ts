import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  RESIZE_EDGES,
  bindWindowResizeHandles,
  resizedWindowRect,
  type WindowRect,
} from './window-resize.ts';
import { makeDom } from './test-dom.ts';

const START: WindowRect = { x: 100, y: 50, width: 1000, height: 700 };

test('each edge moves as the pointer does, keeping the opposite edge and the minimum size', () => {
  const cases: [Parameters<typeof resizedWindowRect>[1], number, number, WindowRect][] = [
    ['e', 40.4, 0, { x: 100, y: 50, width: 1040, height: 700 }],
    ['s', 0, 25.6, { x: 100, y: 50, width: 1000, height: 726 }],
    ['w', 30, 0, { x: 130, y: 50, width: 970, height: 700 }],
    ['n', 0, -20, { x: 100, y: 30, width: 1000, height: 720 }],
    ['se', 10, 10, { x: 100, y: 50, width: 1010, height: 710 }],
    ['nw', 500, 500, { x: 300, y: 150, width: 800, height: 600 }],
    ['e', -900, 0, { x: 100, y: 50, width: 800, height: 700 }],
    ['ne', 5, 200, { x: 100, y: 150, width: 1005, height: 600 }],
  ];
  for (const [edge, dx, dy, expected] of cases) {
    assert.deepEqual(resizedWindowRect(START, edge, dx, dy), expected, edge);
  }
});

test('a drag on a handle reads the rectangle once and applies it per frame and at release', async () => {
  const dom = makeDom();
  const rects: WindowRect[] = [];
  let reads = 0;
  const unbind = bindWindowResizeHandles(dom.app, {
    getRect: async () => {
      reads++;
      return START;
    },
    setRect: (rect) => rects.push(rect),
  });
  const handles = [...dom.app.querySelectorAll('[data-vd-resize]')];
  assert.deepEqual(
    handles.map((h) => h.getAttribute('data-vd-resize')),
    [...RESIZE_EDGES],
  );
  const east = dom.app.querySelector('[data-vd-resize="e"]') as HTMLElement;
  dom.pointer(east, 'pointerdown', { screenX: 500, screenY: 300 });
  await dom.frames();
  dom.pointer(east, 'pointermove', { screenX: 520, screenY: 300 });
  dom.pointer(east, 'pointermove', { screenX: 540, screenY: 300 });
  await dom.frames();
  dom.pointer(east, 'pointerup', { screenX: 560, screenY: 300 });
  assert.equal(reads, 1);
  assert.deepEqual(
    rects.map((r) => r.width),
    [1040, 1060],
  );
  // A right-button press does nothing.
  dom.pointer(east, 'pointerdown', { button: 2, screenX: 0 });
  assert.equal(reads, 1);
  unbind();
  assert.equal(dom.app.querySelectorAll('[data-vd-resize]').length, 0);
});
