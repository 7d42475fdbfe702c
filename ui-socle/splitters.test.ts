import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  bindDockTabs,
  bindViewSplitters,
  clampPaneSize,
  dockPaneTarget,
  editorGroupTarget,
  paneSizeAfterKeyPress,
  snapsToCollapse,
} from './splitters.ts';
import { makeDom, sized } from './test-dom.ts';

const SPLIT = `<div id="app"><section data-panel="mail" data-layout="split">
  <nav data-role="panel-sidebar"></nav>
  <div data-role="pane-splitter" data-pane="folders" tabindex="0"></div>
  <div data-list-pane></div>
  <div data-role="pane-splitter" data-pane="messageList" tabindex="0"></div>
  <main data-role="panel-main"></main>
</section></div>`;

test('key presses grow, shrink and jump within the bounds', () => {
  const column = { min: 160, max: 420 };
  const dock = { min: 96, max: 500, row: true, reverse: true };
  const cases: [number, string, boolean, object, number | null][] = [
    [200, 'ArrowRight', false, column, 216],
    [200, 'ArrowRight', true, column, 264],
    [200, 'ArrowLeft', true, column, 160],
    [200, 'Home', false, column, 160],
    [200, 'End', false, column, 420],
    [200, 'ArrowDown', false, column, null],
    [200, 'ArrowUp', false, dock, 216], // the dock is below its splitter: up grows it
    [200, 'ArrowDown', false, dock, 184],
  ];
  for (const [size, key, shiftKey, target, expected] of cases as [
    number,
    string,
    boolean,
    { min: number; max: number },
    number | null,
  ][]) {
    assert.equal(
      paneSizeAfterKeyPress(size, { key, shiftKey }, target),
      expected,
      `${key} ${JSON.stringify(target)}`,
    );
  }
  assert.equal(clampPaneSize(99.6, 100, 50), 100);
  assert.equal(snapsToCollapse({ key: 'folders', min: 160 }, 79), true);
  assert.equal(snapsToCollapse({ key: 'messageListWidth', min: 224 }, 10), false);
});

test('dragging the folders splitter below half its minimum collapses the column and keeps its size', async () => {
  const dom = makeDom(SPLIT);
  const nav = dom.app.querySelector('[data-role="panel-sidebar"]') as HTMLElement;
  sized(nav, 240);
  dom.app.style.setProperty('--vd-pane-folders', '240px');
  const resized: unknown[] = [];
  const collapsed: string[] = [];
  bindViewSplitters({
    root: dom.app,
    onResize: (k, s) => resized.push([k, s]),
    onCollapse: (k) => collapsed.push(k),
  });
  const splitter = dom.app.querySelector('[data-pane="folders"]') as HTMLElement;
  dom.pointer(splitter, 'pointerdown', { clientX: 240 });
  assert.equal(dom.app.getAttribute('data-pane-resizing'), 'column');
  assert.equal(splitter.getAttribute('aria-valuenow'), '240');
  dom.pointer(splitter, 'pointermove', { clientX: 70 });
  assert.equal(dom.app.getAttribute('data-pane-snap'), 'folders');
  dom.pointer(splitter, 'pointerup', { clientX: 70 });
  assert.deepEqual(collapsed, ['folders']);
  assert.deepEqual(resized, []);
  assert.equal(dom.app.style.getPropertyValue('--vd-pane-folders'), '240px');
  assert.equal(dom.app.hasAttribute('data-pane-resizing'), false);
  assert.equal(dom.app.hasAttribute('data-pane-snap'), false);

  // An ordinary drag previews per frame and reports the clamped size at release.
  dom.pointer(splitter, 'pointerdown', { clientX: 240 });
  dom.pointer(splitter, 'pointermove', { clientX: 600 });
  await dom.frames();
  assert.equal(dom.app.style.getPropertyValue('--vd-pane-folders'), '420px');
  dom.pointer(splitter, 'pointerup', { clientX: 600 });
  assert.deepEqual(resized, [['folders', 420]]);
});

test('Shift+ArrowRight on the list splitter adds 64 px, stored 400 ms later divided by the text zoom', (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const dom = makeDom(SPLIT);
  dom.app.style.setProperty('--vd-text-zoom', '1.25');
  sized(dom.app.querySelector('[data-list-pane]') as Element, 400);
  const resized: unknown[] = [];
  bindViewSplitters({ root: dom.app, onResize: (k, s) => resized.push([k, s]) });
  const splitter = dom.app.querySelector('[data-pane="messageList"]') as HTMLElement;
  const event = dom.key(splitter, 'ArrowRight', { shiftKey: true });
  assert.equal(event.defaultPrevented, true);
  assert.equal(dom.app.style.getPropertyValue('--vd-pane-list-width'), '371.2px');
  t.mock.timers.tick(399);
  assert.deepEqual(resized, []);
  t.mock.timers.tick(1);
  assert.deepEqual(resized, [['messageListWidth', 371.2]]);
});

test('a double click removes the size and reports none', () => {
  const dom = makeDom(SPLIT);
  dom.app.style.setProperty('--vd-pane-folders', '300px');
  const resized: unknown[] = [];
  bindViewSplitters({ root: dom.app, onResize: (k, s) => resized.push([k, s]) });
  dom.mouse(dom.app.querySelector('[data-pane="folders"]') as Element, 'dblclick');
  assert.equal(dom.app.style.getPropertyValue('--vd-pane-folders'), '');
  assert.deepEqual(resized, [['folders', undefined]]);
});

test('the dock is bounded by its area and resized from below or from the right', () => {
  const dom = makeDom(`<div id="app"><div data-layout="dock"><div data-role="dock-main"></div>
    <div data-role="pane-splitter" data-pane="dock"></div><div data-role="dock-panel"></div></div></div>`);
  const area = dom.app.querySelector('[data-layout="dock"]') as HTMLElement;
  sized(area, 1000, 600);
  const splitter = dom.app.querySelector('[data-pane="dock"]') as HTMLElement;
  assert.deepEqual(
    { ...dockPaneTarget(splitter), pane: undefined },
    {
      key: 'dockHeight',
      pane: undefined,
      cssVar: '--vd-dock-h',
      min: 96,
      max: 480,
      row: true,
      reverse: true,
    },
  );
  area.setAttribute('data-dock-side', 'right');
  const right = dockPaneTarget(splitter);
  assert.equal(right?.key, 'dockWidth');
  assert.equal(right?.max, 808);
});

test('dock tabs move with the arrows, wrapping, and activate the tab reached', () => {
  const dom = makeDom(`<div id="app"><div data-role="dock-tabs">
    <button role="tab" id="a"></button><button role="tab" id="b"></button><button role="tab" id="c"></button></div></div>`);
  const activated: string[] = [];
  for (const tab of dom.app.querySelectorAll('[role="tab"]'))
    tab.addEventListener('click', () => activated.push(tab.id));
  bindDockTabs(dom.app);
  const tab = (id: string) => dom.document.getElementById(id) as HTMLElement;
  dom.key(tab('c'), 'ArrowRight');
  dom.key(tab('a'), 'ArrowLeft');
  dom.key(tab('c'), 'Home');
  dom.key(tab('a'), 'End');
  assert.deepEqual(activated, ['a', 'c', 'a', 'c']);
  assert.equal(dom.document.activeElement?.id, 'c');
});

test('an editor group splitter resizes the group before it, up to the area less 160 px', () => {
  const dom = makeDom(`<div id="app"><div data-layout="groups">
    <section data-role="editor-group"></section><div data-role="pane-splitter" data-pane="group"></div>
    <section data-role="editor-group"></section><div data-role="pane-splitter" data-pane="group" id="second"></div>
    <section data-role="editor-group"></section></div></div>`);
  sized(dom.app.querySelector('[data-layout="groups"]') as Element, 1200);
  const target = editorGroupTarget(dom.document.getElementById('second') as HTMLElement);
  assert.deepEqual(
    [target?.key, target?.cssVar, target?.min, target?.max],
    ['group-1', '--vd-group-1-size', 160, 1040],
  );
});

test('a drag started before the keyboard size is reported replaces that report', (t) => {
  t.mock.timers.enable({ apis: ['setTimeout'] });
  const dom = makeDom(SPLIT);
  const nav = dom.app.querySelector('[data-role="panel-sidebar"]') as HTMLElement;
  sized(nav, 224);
  const resized: unknown[] = [];
  bindViewSplitters({ root: dom.app, onResize: (k, s) => resized.push([k, s]) });
  const splitter = dom.app.querySelector('[data-pane="folders"]') as HTMLElement;
  dom.key(splitter, 'ArrowRight', { shiftKey: true });
  sized(nav, 288);
  dom.pointer(splitter, 'pointerdown', { clientX: 288 });
  dom.pointer(splitter, 'pointerup', { clientX: 388 });
  t.mock.timers.tick(1_000);
  assert.deepEqual(resized, [['folders', 388]]);
});
