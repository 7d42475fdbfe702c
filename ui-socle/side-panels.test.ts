import assert from 'node:assert/strict';
import { test } from 'node:test';
import { bindInfoCards, bindSidePanels } from './side-panels.ts';
import { makeDom, memoryStorage, sized } from './test-dom.ts';

const LAYOUT = `<button id="toggle-left" data-vd-side-toggle="left"></button>
<div id="app"><div data-vd-sides data-vd-left="open" data-vd-right="open">
  <aside data-vd-side="left"><button id="close-left" data-vd-side-close="left"></button></aside>
  <div data-role="pane-splitter" data-pane="side-left"></div>
  <main></main>
  <div data-role="pane-splitter" data-pane="side-right"></div>
  <aside data-vd-side="right"></aside>
</div></div>`;

test('a side panel stored closed stays closed after reload even if the markup says open', () => {
  const storage = memoryStorage({ 'vd.side.mail.left.open': '0', 'vd.side.mail.right.w': '300' });
  const dom = makeDom(LAYOUT);
  const panels = bindSidePanels(dom.app, { id: 'mail', storage });
  const layout = dom.app.querySelector('[data-vd-sides]') as HTMLElement;
  assert.equal(layout.getAttribute('data-vd-left'), 'closed');
  assert.equal(layout.getAttribute('data-vd-right'), 'open');
  assert.equal(panels.isOpen('left'), false);
  assert.equal(dom.app.style.getPropertyValue('--vd-side-right-w'), '300px');
  assert.equal(dom.document.getElementById('toggle-left')?.getAttribute('aria-expanded'), 'false');
});

test('toggles anywhere in the document and close buttons in the root change, store and report', () => {
  const storage = memoryStorage();
  const dom = makeDom(LAYOUT);
  const changes: unknown[] = [];
  bindSidePanels(dom.app, { storage, onChange: (side, state) => changes.push([side, state]) });
  (dom.document.getElementById('close-left') as HTMLElement).click();
  (dom.document.getElementById('toggle-left') as HTMLElement).click();
  assert.deepEqual(changes, [
    ['left', { open: false }],
    ['left', { open: true }],
  ]);
  assert.equal(storage.data.get('vd.side.vue.left.open'), '1');
  assert.equal(dom.document.getElementById('toggle-left')?.getAttribute('aria-expanded'), 'true');
});

test('the right panel grows to the left within its bounds; a reset empties the stored width', () => {
  const storage = memoryStorage();
  const dom = makeDom(LAYOUT);
  sized(dom.app.querySelector('[data-vd-side="right"]') as Element, 320);
  bindSidePanels(dom.app, { storage });
  const splitter = dom.app.querySelector('[data-pane="side-right"]') as HTMLElement;
  dom.pointer(splitter, 'pointerdown', { clientX: 700 });
  dom.pointer(splitter, 'pointermove', { clientX: 600 });
  dom.pointer(splitter, 'pointerup', { clientX: 600 });
  assert.equal(storage.data.get('vd.side.vue.right.w'), '420');
  dom.pointer(splitter, 'pointerdown', { clientX: 700 });
  dom.pointer(splitter, 'pointerup', { clientX: 100 });
  assert.equal(storage.data.get('vd.side.vue.right.w'), '640');
  dom.mouse(splitter, 'dblclick');
  assert.equal(storage.data.get('vd.side.vue.right.w'), '');
  assert.equal(dom.app.style.getPropertyValue('--vd-side-right-w'), '');
});

test('info cards take their stored state, also when added later, and store each toggle', async () => {
  const storage = memoryStorage({ 'vd.info.compte': '0', 'vd.info.quota': '1' });
  const dom = makeDom(
    '<div id="app"><details open data-vd-info-card data-vd-info-key="compte"><summary>x</summary></details></div>',
  );
  bindInfoCards(dom.app, { storage });
  const first = dom.app.querySelector('details') as HTMLDetailsElement;
  assert.equal(first.open, false);
  dom.app.insertAdjacentHTML(
    'beforeend',
    '<details data-vd-info-card data-vd-info-key="quota"><summary>y</summary></details>',
  );
  await dom.frames();
  const second = dom.app.querySelectorAll('details')[1] as HTMLDetailsElement;
  assert.equal(second.open, true);
  first.open = true;
  first.dispatchEvent(new dom.window.Event('toggle'));
  assert.equal(storage.data.get('vd.info.compte'), '1');
});
