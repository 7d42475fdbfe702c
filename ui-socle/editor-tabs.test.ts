import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  bindEditorTabs,
  editorTabAfterClose,
  editorTabsToClose,
  type EditorTabMenuAction,
} from './editor-tabs.ts';
import { makeDom } from './test-dom.ts';

const TABS = [
  { id: 'p', pinned: true },
  { id: 'a' },
  { id: 'b' },
  { id: 'c' },
  { id: 'q', pinned: true },
];

test('menu actions close tabs relative to the target, never pinned ones', () => {
  const cases: [EditorTabMenuAction, string, string[]][] = [
    ['this', 'b', ['b']],
    ['others', 'b', ['a', 'c']],
    ['left', 'b', ['a']],
    ['right', 'b', ['c']],
    ['all', 'b', ['a', 'b', 'c']],
    ['this', 'p', []],
    ['others', 'zz', []],
  ];
  for (const [action, target, expected] of cases)
    assert.deepEqual(editorTabsToClose(TABS, target, action), expected, `${action} ${target}`);
});

test('after closing, the active tab stays, else the nearest survivor on its left, else on its right', () => {
  assert.equal(editorTabAfterClose(TABS, 'a', ['b']), 'a');
  assert.equal(editorTabAfterClose(TABS, 'c', ['b', 'c']), 'a');
  assert.equal(editorTabAfterClose([{ id: 'x' }, { id: 'y' }], 'x', ['x']), 'y');
  assert.equal(editorTabAfterClose([{ id: 'x' }], 'x', ['x']), null);
});

test('the row keeps one tab in the tab order and reports keys, clicks and menus', () => {
  const dom = makeDom(`<div id="app"><div data-role="editor-tabs">
    <div role="tab" data-tab-id="p" data-pinned="true">P</div>
    <div role="tab" data-tab-id="a" aria-selected="true">A<button data-role="tab-close">x</button></div>
    <div role="tab" data-tab-id="b">B</div></div></div>`);
  const events: unknown[] = [];
  const tabs = bindEditorTabs(dom.app, {
    onActivate: (id) => events.push(['activate', id]),
    onClose: (id) => events.push(['close', id]),
    onContextMenu: (menu) => events.push(['menu', menu]),
  });
  const tab = (id: string) => dom.app.querySelector(`[data-tab-id="${id}"]`) as HTMLElement;
  assert.deepEqual(
    ['p', 'a', 'b'].map((id) => tab(id).tabIndex),
    [-1, 0, -1],
  );
  dom.key(tab('a'), 'ArrowRight');
  dom.key(tab('a'), 'Home');
  dom.key(tab('a'), 'Enter');
  const press = dom.mouse(tab('b'), 'mousedown', { button: 1 });
  assert.equal(press.defaultPrevented, true);
  dom.mouse(tab('b'), 'auxclick', { button: 1 });
  dom.mouse(tab('p'), 'auxclick', { button: 1 }); // pinned: stays
  (tab('a').querySelector('[data-role="tab-close"]') as HTMLElement).click();
  dom.mouse(tab('b'), 'contextmenu', { clientX: 12, clientY: 34 });
  assert.deepEqual(events, [
    ['activate', 'b'],
    ['activate', 'p'],
    ['activate', 'a'],
    ['close', 'b'],
    ['close', 'a'],
    ['menu', { id: 'b', x: 12, y: 34 }],
  ]);
  tabs.destroy();
});
