import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { makeDom, type TestDom } from '@voldrane/ui-socle/test-dom';
import { createAppShellController, renderInbox, renderNav } from '../app-shell/app-shell.ts';
import { createDemoAgent, DEMO_ACCOUNT_ID } from '../app-shell/demo.ts';
import { createAgentClient } from '../host/agent-client.ts';
import { createRenderHost } from '../host/render-host.ts';
import { fr } from '../i18n/fr/index.ts';
import { bindCommands } from './binding.ts';
import { COMMAND_TABLE } from './command-table.ts';
import { createDispatcher, keyPlace } from './dispatcher.ts';
import { createPageHost, rowSelector } from './page-host.ts';
import { createCommandPalette } from './palette.ts';
import { createShortcutHelp } from './shortcut-help.ts';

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

/** The demo mailbox drawn through the render host, its clicks wired as the mount wires them. */
async function mailScreen() {
  dom = makeDom('<div id="app"><nav data-role="rail"></nav><div data-role="inbox"></div></div>');
  const c = createAppShellController({
    agent: createAgentClient(createDemoAgent()),
    demo: false,
    locale: () => 'fr',
  });
  await c.openMailbox({
    shown: { id: DEMO_ACCOUNT_ID, name: 'Cabinet' },
    accounts: [{ id: DEMO_ACCOUNT_ID, email: 'demo@voldrane.example' }],
  });
  const nav = createRenderHost(dom.document.querySelector('[data-role="rail"]')!);
  const inbox = createRenderHost(dom.document.querySelector('[data-role="inbox"]')!);
  const draw = () => {
    nav.innerHTML = renderNav(c.getModel(), t, (key, count) => `${count}`);
    inbox.innerHTML = renderInbox(c.getModel(), t, {
      list: c.getList()?.getModel() ?? null,
      locale: 'fr',
      now: new Date(),
    });
  };
  c.subscribe(draw);
  draw();
  dom.app.addEventListener('click', (event) => {
    const target = (event.target as Element).closest('[data-action]');
    if (!target) return;
    const action = target.getAttribute('data-action')!;
    if (!c.handleAction(action, (name) => target.getAttribute(name)))
      c.runListAction(action, {
        getAttribute: (name: string) => target.getAttribute(name),
      });
  });
  const host = createPageHost(dom.app);
  let openPalette: (mode: 'commands' | 'folders') => void = () => undefined;
  const bind = () =>
    bindCommands({
      t,
      host,
      openPalette: (mode) => openPalette(mode),
      openHelp: () => help.open(),
      rowSelector,
    });
  const help = createShortcutHelp({ doc: dom.document, bind, t, mac: false });
  const palette = createCommandPalette({
    doc: dom.document,
    bind,
    t,
    locale: () => 'fr',
    mac: false,
  });
  openPalette = (mode) => palette.open(mode);
  const dispatcher = createDispatcher({ bind, openPalette: () => palette.open(), mac: false });
  const key = (k: string, more: Partial<KeyboardEventInit> = {}) =>
    dispatcher.handle(
      { key: k, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, ...more },
      { editable: false, inReadingPane: false },
    );
  return { c, bind, palette, help, key, dom };
}

test('every command of the table has its title in both languages', async () => {
  const { en } = await import('../i18n/en/index.ts');
  for (const row of COMMAND_TABLE) {
    assert.ok(fr[row.titleKey], row.titleKey);
    assert.ok(en[row.titleKey], row.titleKey);
  }
});

test('single keys are shortcuts in the message list, text in fields', () => {
  dom = makeDom(
    '<div id="app"><ul role="listbox"><li data-component="message-row" tabindex="-1">' +
      '<input type="checkbox"><button type="button">Archiver</button></li></ul>' +
      '<form><input name="query"><input type="search"><textarea></textarea>' +
      '<select><option>INBOX</option></select></form><div contenteditable="true"><p>Corps</p></div>' +
      '<article data-component="reading-pane"><pre>Texte</pre></article></div>',
  );
  const place = (css: string) => keyPlace(dom!.document.querySelector(css));
  const cases: [string, boolean, boolean][] = [
    ['li[data-component="message-row"]', false, false],
    ['li input[type="checkbox"]', false, false],
    ['li button', false, false],
    ['input[name="query"]', true, false],
    ['input[type="search"]', true, false],
    ['textarea', true, false],
    ['select', true, false],
    ['[contenteditable] p', true, false],
    ['[data-component="reading-pane"] pre', false, true],
  ];
  for (const [css, editable, inReadingPane] of cases)
    assert.deepEqual(place(css), { editable, inReadingPane }, css);
  assert.deepEqual(keyPlace(null), { editable: false, inReadingPane: false });
});

test('keys drive the mail screen through its own controls', async () => {
  const { c, bind, key } = await mailScreen();
  const selected = () => c.getList()!.getModel().messageList.options.selectedId;

  assert.equal(key('ArrowDown'), true);
  await until(() => selected() === 'demo-1', 'the first row is selected');
  key('ArrowDown');
  await until(() => selected() === 'demo-2', 'then the next');
  key('p');
  await until(() => selected() === 'demo-1', 'the previous unread row');

  // Commands follow their controls: the sent folder has no "g i" target problem, rename is absent.
  const ids = bind()
    .activeCommands()
    .map((command) => command.id);
  assert.ok(ids.includes('folder.inbox') && ids.includes('folder.new'));
  assert.ok(!ids.includes('folder.renameOrMove'), 'the inbox cannot be renamed');
  assert.ok(ids.includes('folder.goto:Archive'));

  key('g');
  key('t');
  await until(() => c.getModel().folder === 'Sent', 'g t opens the sent folder');
  key('g');
  key('i');
  await until(() => c.getModel().folder === 'INBOX', 'g i the inbox');
  key(',', { ctrlKey: true });
  await until(() => c.getModel().panel === 'settings', 'Ctrl+, opens the settings');
  c.dispose();
});

test('the palette filters, runs with Enter, lists folders in folder mode and gives the focus back', async () => {
  const { c, palette, key, dom } = await mailScreen();
  const doc = dom.document;
  doc.querySelector<HTMLElement>('[data-action="select-folder"]')!.focus();
  assert.equal(key('k', { ctrlKey: true }), true);
  const root = doc.querySelector('[data-component="command-palette"]')!;
  const input = root.querySelector('input')!;
  assert.equal(palette.isOpen(), true);
  assert.ok(doc.activeElement === input, 'the input has the focus');
  assert.equal(input.getAttribute('placeholder'), 'Tapez une commande…');

  const type = (text: string) => {
    input.value = text;
    input.dispatchEvent(new dom.window.Event('input', { bubbles: true }));
  };
  const titles = () =>
    [...root.querySelectorAll('[role="option"]')].map((o) => o.textContent ?? '');
  // The folder named exactly so comes before the command whose title starts so.
  type('corbeille');
  assert.deepEqual(titles().slice(0, 1), ['CorbeilleDossiers']);
  type('aller à la corb');
  assert.deepEqual(titles(), ['Aller à la corbeilleNavigationG#']);
  assert.equal(input.getAttribute('aria-activedescendant'), 'vd-command-0');

  dom.key(input, 'Enter');
  assert.equal(palette.isOpen(), false);
  // Compared by attributes: a failing comparison of two elements would print whole documents.
  assert.equal(doc.activeElement?.getAttribute('data-folder'), 'INBOX', 'the focus is back');
  await until(() => c.getModel().folder === 'Trash', 'Enter ran the command');

  key('g');
  key('l');
  assert.equal(palette.isOpen(), true);
  assert.equal(input.getAttribute('placeholder'), 'Tapez le nom d’un dossier…');
  assert.ok(
    [...root.querySelectorAll('[role="option"]')].every((o) =>
      o.getAttribute('data-command-id')?.startsWith('folder.goto:'),
    ),
  );
  type('zzz');
  assert.equal(titles().join(), 'Aucun dossier ne correspond.');
  assert.equal(root.querySelector('[role="status"]')?.textContent, 'Aucun dossier ne correspond.');
  dom.key(input, 'Escape');
  assert.equal(palette.isOpen(), false);
  c.dispose();
});

test('the shortcut help lists what has a shortcut, follows overrides and closes on Escape', async () => {
  const { c, help, key, dom } = await mailScreen();
  const doc = dom.document;
  doc.querySelector<HTMLElement>('[data-action="select-folder"]')!.focus();
  assert.equal(key('?'), true);
  const dialog = doc.querySelector('[data-component="shortcut-help"] [role="dialog"]')!;
  assert.equal(doc.getElementById('vd-shortcut-help-title')?.textContent, 'Raccourcis clavier');
  const sections = [...dialog.querySelectorAll('h3')].map((h) => h.textContent);
  assert.deepEqual(sections, ['Navigation', 'Message', 'Rédaction', 'Affichage']);
  const lines = [...dialog.querySelectorAll('dl > div')].map((d) => d.textContent);
  assert.equal(lines[0], 'Palette de commandesCtrlK');
  assert.ok(lines.includes('ArchiverE'));
  assert.ok(lines.includes('Nouveau messageC'));
  assert.ok(
    !lines.some((l) => l?.startsWith('Retirer le signalement')),
    'a shared key is listed once',
  );
  assert.ok(!lines.some((l) => l?.startsWith('Trier par date')), 'no line without a shortcut');
  assert.equal(doc.activeElement?.getAttribute('data-role'), 'help-close');
  dom.key(doc.activeElement!, 'Tab');
  assert.equal(doc.activeElement?.getAttribute('data-role'), 'help-body');
  dom.key(doc.activeElement!, 'Escape');
  assert.equal(help.isOpen(), false);
  assert.equal(doc.activeElement?.getAttribute('data-folder'), 'INBOX');
  c.dispose();
});
