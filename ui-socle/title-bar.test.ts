import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DRAG_REGION_ATTR, mountTitleBar, renderTitleBarHtml } from './title-bar.ts';
import { makeDom, showKey } from './test-dom.ts';

const ICON = '<svg viewBox="0 0 24 24"></svg>';

test('items are sorted by order within their zone, missing order last, ties in insertion order', () => {
  const dom = makeDom();
  dom.app.innerHTML = renderTitleBarHtml(
    [
      ['c', { side: 'left', action: 'c', label: 'C', icon: ICON }],
      ['b', { side: 'left', action: 'b', label: 'B', icon: ICON, order: 2 }],
      ['a', { side: 'left', action: 'a', label: 'A', icon: ICON, order: 1 }],
      ['d', { side: 'left', action: 'd', label: 'D', icon: ICON, order: 2 }],
      [
        's',
        {
          side: 'center',
          action: 'search',
          label: 'Rechercher',
          variant: 'search',
          shortcut: 'Ctrl+K',
        },
      ],
    ],
    showKey,
  );
  const left = [...dom.app.querySelectorAll('[data-vd-titlebar-zone="left"] button')].map((b) =>
    b.getAttribute('data-action'),
  );
  assert.deepEqual(left, ['a', 'b', 'd', 'c']);
  const zones = [...dom.app.querySelectorAll('[data-vd-titlebar-zone]')];
  assert.deepEqual(
    zones.map((z) => z.getAttribute('data-vd-titlebar-zone')),
    ['left', 'center', 'right'],
  );
  assert.ok(zones.every((z) => z.hasAttribute(DRAG_REGION_ATTR)));
  const search = dom.app.querySelector('[data-action="search"]');
  // The search button shows its label and shortcut; its tooltip is the label alone.
  assert.equal(search?.getAttribute('data-tooltip'), 'Rechercher');
  assert.equal(search?.querySelector('kbd')?.textContent, 'Ctrl+K');
});

test('a button carries its state and a tooltip with its shortcut; an icon button hides its label', () => {
  const dom = makeDom();
  dom.app.innerHTML = renderTitleBarHtml(
    [
      [
        'side',
        {
          side: 'left',
          action: 'app.sidebar',
          label: 'Volet <latéral>',
          icon: ICON,
          shortcut: 'Ctrl+B',
          pressed: true,
          current: true,
          disabled: true,
          variant: 'danger',
        },
      ],
    ],
    showKey,
  );
  const button = dom.app.querySelector('button');
  assert.equal(button?.getAttribute('aria-label'), 'Volet <latéral>');
  assert.equal(button?.getAttribute('data-tooltip'), 'Volet <latéral> (Ctrl+B)');
  assert.equal(button?.getAttribute('aria-pressed'), 'true');
  assert.equal(button?.getAttribute('aria-current'), 'page');
  assert.equal(button?.getAttribute('data-variant'), 'danger');
  assert.ok(button?.hasAttribute('disabled'));
  assert.equal(button?.querySelector('[data-role="titlebar-label"]'), null);
  assert.equal(button?.querySelector('svg') !== null, true);
});

test('mounting marks the host, draws window controls at the right and reports their clicks', () => {
  const dom = makeDom('<div id="app"><header id="bar"></header></div>');
  const host = dom.document.getElementById('bar') as HTMLElement;
  const clicked: string[] = [];
  const bar = mountTitleBar(host, {
    translate: showKey,
    windowControls: { platform: 'linux', onAction: (c) => clicked.push(c) },
  });
  assert.equal(host.getAttribute('role'), 'toolbar');
  assert.equal(host.getAttribute('aria-label'), 'socle.titlebar.label');
  assert.ok(host.hasAttribute('data-vd-titlebar') && host.hasAttribute(DRAG_REGION_ATTR));
  assert.equal(host.getAttribute('data-vd-window-controls'), 'right');
  const controls = [
    ...host.querySelectorAll('[data-vd-titlebar-zone="right"] [data-vd-window-control]'),
  ];
  assert.deepEqual(
    controls.map((c) => c.getAttribute('aria-label')),
    ['socle.window.minimize', 'socle.window.maximize', 'socle.window.close'],
  );
  for (const control of controls) (control as HTMLElement).click();
  assert.deepEqual(clicked, ['minimize', 'maximize', 'close']);

  bar.setItem('x', { side: 'right', action: 'assistant', label: 'Assistant', icon: ICON });
  assert.ok(host.querySelector('[data-action="assistant"]'));
  bar.setItem('x');
  assert.equal(host.querySelector('[data-action="assistant"]'), null);
  bar.destroy();
  assert.equal(host.innerHTML, '');
});

test('on macOS no window controls are drawn and 68 px are kept on the left', () => {
  const dom = makeDom('<div id="app"><header id="bar"></header></div>');
  const host = dom.document.getElementById('bar') as HTMLElement;
  mountTitleBar(host, {
    translate: showKey,
    windowControls: { platform: 'macos', onAction: () => undefined },
  });
  assert.equal(host.querySelector('[data-vd-window-control]'), null);
  assert.equal(host.getAttribute('data-vd-window-controls'), 'left');
  assert.equal(host.style.getPropertyValue('--vd-titlebar-inset-left'), '68px');
});

test('a title bar mounted outside #app warns once', (t) => {
  const warn = t.mock.method(console, 'warn', () => undefined);
  const dom = makeDom('<div id="app"></div><header id="bar"></header>');
  const host = dom.document.getElementById('bar') as HTMLElement;
  mountTitleBar(host, { translate: showKey }).destroy();
  mountTitleBar(host, { translate: showKey });
  assert.equal(warn.mock.callCount(), 1);
  assert.match(
    String(warn.mock.calls[0]?.arguments[0]),
    /^SOCLE : ce composant est monté hors de /,
  );
});
