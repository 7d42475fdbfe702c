import assert from 'node:assert/strict';
import { test } from 'node:test';
import { bindWindowFrame, readLogicalRect, type PageWindow } from './window-frame.ts';
import { mountTitleBar } from './title-bar.ts';
import { makeDom, showKey } from './test-dom.ts';

const LINUX = { userAgent: 'Mozilla/5.0 (X11; Linux x86_64)' };

/** A window double recording the calls, at scale factor 2. */
function fakeWindow() {
  const calls: string[] = [];
  const win: PageWindow = {
    minimize: () => calls.push('minimize'),
    toggleMaximize: () => calls.push('toggleMaximize'),
    close: () => calls.push('close'),
    outerPosition: async () => ({ x: 200, y: 100 }),
    outerSize: async () => ({ width: 2000, height: 1400 }),
    scaleFactor: async () => 2,
    setPosition: (p) => calls.push(`position ${p.x},${p.y}`),
    setSize: (s) => calls.push(`size ${s.width}x${s.height}`),
    startDragging: () => calls.push('drag'),
  };
  return { win, calls };
}

test('the rectangle is read in logical pixels', async () => {
  assert.deepEqual(await readLogicalRect(fakeWindow().win), {
    x: 100,
    y: 50,
    width: 1000,
    height: 700,
  });
});

test('outside macOS the window is frameless: controls, drag regions and resize handles drive it', async () => {
  const dom = makeDom('<div id="app"><header id="bar"></header></div>');
  const { win, calls } = fakeWindow();
  const frame = bindWindowFrame(dom.app, win, { navigator: LINUX });
  assert.equal(frame.platform, 'linux');
  assert.equal(dom.document.documentElement.getAttribute('data-vd-os'), 'linux');
  assert.equal(dom.document.documentElement.getAttribute('data-vd-window'), 'frameless');
  const bar = dom.document.getElementById('bar') as HTMLElement;
  mountTitleBar(bar, { translate: showKey, windowControls: frame.windowControls });
  for (const name of ['minimize', 'maximize', 'close']) {
    (bar.querySelector(`[data-vd-window-control="${name}"]`) as HTMLElement).click();
  }
  dom.mouse(bar.querySelector('[data-vd-titlebar-zone="center"]') as Element, 'mousedown', {
    button: 0,
    detail: 1,
  });
  dom.mouse(bar.querySelector('[data-vd-window-control]') as Element, 'mousedown', {
    button: 0,
    detail: 1,
  });
  assert.deepEqual(calls, ['minimize', 'toggleMaximize', 'close', 'drag']);

  // Resizing by the east edge changes the size only; by the west edge the position too.
  calls.length = 0;
  const east = dom.app.querySelector('[data-vd-resize="e"]') as Element;
  dom.pointer(east, 'pointerdown', { screenX: 0 });
  await dom.frames();
  dom.pointer(east, 'pointerup', { screenX: 30 });
  const west = dom.app.querySelector('[data-vd-resize="w"]') as Element;
  dom.pointer(west, 'pointerdown', { screenX: 0 });
  await dom.frames();
  dom.pointer(west, 'pointerup', { screenX: 30 });
  assert.deepEqual(calls, ['size 1030x700', 'position 130,50', 'size 970x700']);
  frame.destroy();
  assert.equal(dom.app.querySelectorAll('[data-vd-resize]').length, 0);
});

test('on macOS the system keeps its controls and no handles are added', () => {
  const dom = makeDom();
  const frame = bindWindowFrame(dom.app, fakeWindow().win, { navigator: { platform: 'MacIntel' } });
  assert.equal(dom.document.documentElement.getAttribute('data-vd-window'), 'overlay');
  assert.equal(frame.windowControls.onAction, undefined);
  assert.equal(dom.app.querySelectorAll('[data-vd-resize]').length, 0);
});

test('the web view background follows --vd-bg when it is a six-digit colour that changed', async () => {
  const dom = makeDom();
  const colours: string[] = [];
  const { win } = fakeWindow();
  win.setBackgroundColor = (hex) => colours.push(hex);
  const root = dom.document.documentElement;
  root.style.setProperty('--vd-bg', '#f4f2ee');
  bindWindowFrame(dom.app, win, { navigator: LINUX });
  root.style.setProperty('--vd-bg', '#0d1016');
  root.setAttribute('data-theme', 'dark');
  await dom.frames();
  root.style.setProperty('--vd-bg', 'light-dark(#f3f3f3, #202020)');
  root.setAttribute('data-theme', 'system');
  await dom.frames();
  root.setAttribute('data-theme', 'dark');
  await dom.frames();
  assert.deepEqual(colours, ['#f4f2ee', '#0d1016']);
});
