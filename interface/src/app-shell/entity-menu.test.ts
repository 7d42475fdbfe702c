import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { makeDom, type TestDom } from '@voldrane/ui-socle/test-dom';
import { createAgentClient } from '../host/agent-client.ts';
import { createRenderHost } from '../host/render-host.ts';
import { fr } from '../i18n/fr/index.ts';
import { createAppShellController, renderInbox } from './app-shell.ts';
import { createDemoAgent, DEMO_ACCOUNT_ID } from './demo.ts';
import { renderFolderTree } from './folder-pane.ts';
import {
  createEntityActions,
  entityAttributes,
  findEntity,
  mountEntityMenus,
  offeredItems,
  placeMenu,
  type EntityKind,
} from './entity-menu.ts';

let dom: TestDom | null = null;
afterEach(async () => {
  await dom?.close();
  dom = null;
});

const t = (key: string, params: Record<string, string | number> = {}) =>
  (fr[key] ?? key).replace(/\{(\w+)\}/g, (w, n: string) => String(params[n] ?? w));

async function until(check: () => boolean, what: string): Promise<void> {
  for (const end = Date.now() + 60_000; !check() && Date.now() < end;)
    await new Promise((r) => setTimeout(r, 5));
  assert.ok(check(), what);
}

test('a menu near the bottom-right corner stays 4 px inside the window', () => {
  const view = { width: 800, height: 600 };
  const size = { width: 200, height: 120 };
  const cases: [number, number, { left: number; top: number }][] = [
    [100, 100, { left: 100, top: 100 }],
    [790, 590, { left: 596, top: 476 }],
    [-20, -5, { left: 4, top: 4 }],
  ];
  for (const [x, y, expected] of cases) assert.deepEqual(placeMenu(x, y, size, view), expected);
});

test('the first kind in table order wins; data attributes are gathered, the entity first', () => {
  dom = makeDom(
    '<div id="app"><ul data-kind-a="" data-x="outer"><li data-row="" data-x="row" data-action="open" data-role="r">' +
      '<button data-edit="" data-x="inner" data-y="edit">e</button></li></ul></div>',
  );
  const kinds: EntityKind[] = [
    { name: 'row', selector: '[data-row]', attributesFrom: ['[data-edit]'], items: () => [] },
    { name: 'list', selector: '[data-kind-a]', items: () => [] },
  ];
  const found = findEntity(dom.app.querySelector('button')!, kinds)!;
  assert.equal(found.kind.name, 'row');
  assert.deepEqual(entityAttributes(found.kind, found.element), {
    'data-row': '',
    'data-x': 'row',
    'data-edit': '',
    'data-y': 'edit',
  });
  assert.equal(findEntity(dom.app, kinds), null);
});

test('right clicks on folder rows offer what the folder allows and run the screen actions', async () => {
  dom = makeDom('<div id="app"></div>');
  const c = createAppShellController({
    agent: createAgentClient(createDemoAgent()),
    demo: true,
    locale: () => 'fr',
  });
  await c.openMailbox({
    shown: { id: DEMO_ACCOUNT_ID, name: 'Cabinet' },
    accounts: [{ id: DEMO_ACCOUNT_ID, email: 'demo@voldrane.example' }],
  });
  c.handleAction('folder.new', () => null);
  await c.submitFolderEditor({ name: 'Cardiologie', parent: '' });
  await until(() => c.getModel().folder === 'Cardiologie', 'the folder is made');
  const host = createRenderHost(dom.app);
  const draw = () =>
    (host.innerHTML = renderInbox(c.getModel(), t, {
      list: c.getList()?.getModel() ?? null,
      locale: 'fr',
      now: new Date(),
    }));
  c.subscribe(draw);
  draw();
  const ran: string[] = [];
  const actions: Record<string, string> = {
    'folder.select': 'select-folder',
    'folder.rename': 'folder.rename',
    'folder.delete': 'folder.delete',
  };
  const menus = mountEntityMenus(
    dom.app,
    (name) =>
      actions[name]
        ? (attributes) => {
            ran.push(`${name} ${attributes['data-folder']}`);
            c.handleAction(actions[name]!, (n) => attributes[n] ?? null);
          }
        : null,
    (key) => t(key),
  );
  const row = (path: string) =>
    dom!.app.querySelector<HTMLElement>(`[data-action="select-folder"][data-folder="${path}"]`)!;
  const menu = () => dom!.document.querySelector('[data-component="entity-context-menu"]');
  const items = () => [...menu()!.querySelectorAll('[role="menuitem"]')].map((b) => b.textContent);

  const inbox = dom.mouse(row('INBOX'), 'contextmenu', { clientX: 30, clientY: 40 });
  assert.equal(inbox.defaultPrevented, true, 'the browser menu does not open');
  assert.equal(menu()?.getAttribute('data-kind'), 'mail-folder');
  assert.equal(menu()?.getAttribute('aria-label'), 'Menu contextuel');
  assert.deepEqual(items(), ['Ouvrir'], 'no rename nor delete for the inbox');

  // The keyboard opens it too, on the focused row; Escape gives the focus back.
  row('Cardiologie').focus();
  dom.key(row('Cardiologie'), 'F10', { shiftKey: true });
  assert.deepEqual(items(), ['Ouvrir', 'Renommer ou déplacer', 'Supprimer le dossier']);
  assert.ok(dom.document.activeElement === menu()!.querySelector('[role="menuitem"]'));
  dom.key(dom.document.activeElement!, 'End');
  assert.equal(dom.document.activeElement?.textContent, 'Supprimer le dossier');
  dom.key(dom.document.activeElement!, 'ArrowDown');
  assert.equal(dom.document.activeElement?.textContent, 'Ouvrir', 'the moves wrap around');
  dom.key(dom.document.activeElement!, 'Escape');
  assert.equal(menu(), null);
  assert.equal(dom.document.activeElement?.getAttribute('data-folder'), 'Cardiologie');

  // Choosing delete selects the folder, then asks for confirmation.
  dom.mouse(row('INBOX'), 'contextmenu');
  dom.mouse(row('Cardiologie'), 'contextmenu');
  assert.equal(dom.document.querySelectorAll('[data-component="entity-context-menu"]').length, 1);
  (menu()!.querySelectorAll('[role="menuitem"]')[2] as HTMLElement).click();
  assert.equal(menu(), null);
  assert.deepEqual(ran, ['folder.select Cardiologie', 'folder.delete Cardiologie']);
  assert.equal(c.getModel().folderEditor?.mode, 'delete');

  // A right click outside any entity leaves the browser's menu alone.
  const plain = dom.mouse(dom.app, 'contextmenu');
  assert.equal(plain.defaultPrevented, false);
  menus.dispose();
  c.dispose();
});

test('items are offered only when their actions exist on the screen and the tools they need are shown', () => {
  dom = makeDom(
    '<div id="app">' +
      '<div data-role="folder-manage"><button data-action="folder.new"></button>' +
      '<button data-action="folder.toggleFavorite"></button><button data-action="folder.export"></button>' +
      '<button data-action="folder.runRules"></button></div>' +
      '<button data-action="select-folder" data-folder="INBOX" data-special-use="inbox"></button>' +
      '<button data-action="select-folder" data-folder="Projets"></button>' +
      '<button data-action="agenda.editEvent" data-event-id="e1"><span data-inner="">x</span></button>' +
      '<span data-address-email="lemoine@example.org" data-address-known="true"></span>' +
      '</div>',
  );
  const actions = createEntityActions();
  const all = [
    'folder.select',
    'folder.toggleFavorite',
    'folder.rename',
    'folder.export',
    'folder.runRules',
    'folder.delete',
    'agenda.editEvent',
    'agenda.duplicateEvent',
  ];
  for (const name of all) actions.register(name, () => undefined);
  const offered = (selector: string) => {
    const found = findEntity(dom!.app.querySelector(selector)!)!;
    return [
      found.kind.name,
      offeredItems(found.kind, found.element, actions.lookup, dom!.document).map((i) => i.labelKey),
    ];
  };
  const cases: [string, unknown][] = [
    [
      '[data-folder="INBOX"]',
      [
        'mail-folder',
        [
          'app.context.open',
          'folders.favorites.toggle',
          'folders.manage.export',
          'folders.manage.runRules',
        ],
      ],
    ],
    [
      '[data-folder="Projets"]',
      [
        'mail-folder',
        [
          'app.context.open',
          'folders.favorites.toggle',
          'folders.manage.renameOrMove',
          'folders.manage.export',
          'folders.manage.runRules',
          'folders.manage.delete',
        ],
      ],
    ],
    // No delete step on this screen: the event's delete is not offered.
    ['[data-inner]', ['agenda-event', ['agenda.event.edit', 'agenda.event.duplicate']]],
    // No contacts screen: the address offers nothing, so the browser's menu stays.
    ['[data-address-email]', ['message-address', []]],
  ];
  for (const [selector, want] of cases) assert.deepEqual(offered(selector), want, selector);
  dom.app.querySelector('[data-action="folder.runRules"]')!.remove();
  assert.doesNotMatch(JSON.stringify(offered('[data-folder="Projets"]')), /runRules/);
});

test('a folder whose rights refuse deleting it offers neither rename nor delete', () => {
  const folders = [
    { path: 'INBOX', name: 'INBOX', specialUse: 'inbox' },
    { path: 'Projets', name: 'Projets', specialUse: null },
    // The server's ACL lets this one be read and filled, not renamed or deleted.
    { path: 'Secrétariat', name: 'Secrétariat', specialUse: null, canDelete: false },
  ];
  dom = makeDom(
    '<div id="app"><div data-role="folder-manage"><button data-action="folder.new"></button></div>' +
      renderFolderTree(
        {
          accountId: 'a',
          folders,
          selected: 'INBOX',
          expanded: [],
          unread: {},
          hideUnsubscribed: false,
          locale: 'fr',
        },
        t,
      ) +
      '</div>',
  );
  const actions = createEntityActions();
  for (const name of ['folder.select', 'folder.rename', 'folder.delete'])
    actions.register(name, () => undefined);
  const offered = (path: string) => {
    const found = findEntity(
      dom!.app.querySelector(`[data-action="select-folder"][data-folder="${path}"]`)!,
    )!;
    return offeredItems(found.kind, found.element, actions.lookup, dom!.document).map(
      (i) => i.labelKey,
    );
  };
  assert.deepEqual(offered('Projets'), [
    'app.context.open',
    'folders.manage.renameOrMove',
    'folders.manage.delete',
  ]);
  assert.deepEqual(offered('Secrétariat'), ['app.context.open']);
  assert.deepEqual(offered('INBOX'), ['app.context.open']);
});
