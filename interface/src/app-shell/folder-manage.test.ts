import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { makeDom, type TestDom } from '@voldrane/ui-socle/test-dom';
import { createAgentCaller } from '../host/agent-caller.ts';
import { createAgentClient } from '../host/agent-client.ts';
import type { ShellBridge } from '../host/shell-bridge.ts';
import { createRenderHost } from '../host/render-host.ts';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import { scriptedAgent } from '../message-list/scripted-agent.ts';
import { createAppShellController, folderLabel, renderInbox } from './app-shell.ts';
import {
  canRenameOrDelete,
  checkFolderName,
  createFolderManager,
  parentChoices,
  renderFolderTools,
  type FolderEditor,
  type ManagedFolder,
} from './folder-manage.ts';

let dom: TestDom | null = null;
afterEach(async () => {
  await dom?.close();
  dom = null;
});

const translator =
  (catalogue: Readonly<Record<string, string>>) =>
  (key: string, params: Record<string, string | number> = {}) =>
    (catalogue[key] ?? key).replace(/\{(\w+)\}/g, (w, n: string) => String(params[n] ?? w));
const t = translator(fr);

const TREE: ManagedFolder[] = [
  { path: 'INBOX', name: 'INBOX', specialUse: 'inbox', delimiter: '.' },
  {
    path: 'INBOX.Patients',
    name: 'Patients',
    specialUse: null,
    parentPath: 'INBOX',
    delimiter: '.',
  },
  {
    path: 'INBOX.Patients.2026',
    name: '2026',
    specialUse: null,
    parentPath: 'INBOX.Patients',
    delimiter: '.',
  },
  { path: 'Trash', name: 'Trash', specialUse: 'trash', delimiter: '.' },
  { path: 'All', name: 'All', specialUse: 'all', delimiter: '.' },
  { path: 'Partage', name: 'Partage', specialUse: null, delimiter: '.', canDelete: false },
  { path: 'Labo', name: 'Labo', specialUse: null, delimiter: '.' },
  { path: 'Labo.Envoyes', name: 'Envoyes', specialUse: 'sent', parentPath: 'Labo', delimiter: '.' },
];

test('the name check', () => {
  const cases: [string, string | null, string | null, string | null][] = [
    ['Résultats', 'INBOX', null, null],
    ['', null, null, 'folders.manage.error.invalid'],
    ['   ', null, null, 'folders.manage.error.invalid'],
    ['x'.repeat(129), null, null, 'folders.manage.error.invalid'],
    ['x'.repeat(128), null, null, null],
    ['a%b', null, null, 'folders.manage.error.invalid'],
    ['a*', null, null, 'folders.manage.error.invalid'],
    ['a/b', null, null, 'folders.manage.error.invalid'],
    ['a.b', null, null, 'folders.manage.error.invalid'],
    ['tab\there', null, null, 'folders.manage.error.invalid'],
    ['patients', 'INBOX', null, 'folders.manage.error.duplicate'],
    ['patients', null, null, null],
    // Renaming a folder to its own name in another case is no clash with itself.
    ['PATIENTS', 'INBOX', 'INBOX.Patients', null],
  ];
  for (const [name, parent, renaming, expected] of cases)
    assert.equal(checkFolderName(name, parent, TREE, renaming), expected, JSON.stringify(name));
});

test('rename and delete are offered for ordinary folders only', () => {
  const cases: [string, boolean][] = [
    ['INBOX', false],
    ['INBOX.Patients', true],
    ['Trash', false],
    ['Partage', false],
    ['Labo', false],
    ['Absent', false],
  ];
  for (const [path, expected] of cases) assert.equal(canRenameOrDelete(TREE, path), expected, path);
  assert.equal(canRenameOrDelete(TREE, 'INBOX.Patients', ['INBOX.Patients.2026']), false);
});

test('a folder never moves into itself, its subfolders or the all folder', () => {
  const choices = parentChoices(TREE, 'INBOX.Patients', (f) => f.name, 'Racine');
  assert.deepEqual(
    choices.map((c) => `${c.depth}:${c.path}`),
    ['0:', '1:INBOX', '1:Trash', '1:Partage', '1:Labo', '2:Labo.Envoyes'],
  );
});

/** An agent whose folders live in memory, answering the folder methods like the real one. */
function folderAgent(fail: Set<string> = new Set()) {
  const list = scriptedAgent({ acc: { INBOX: [], 'INBOX.Patients': [] } });
  let folders: ManagedFolder[] = [
    { path: 'INBOX', name: 'INBOX', specialUse: 'inbox', delimiter: '.' },
    {
      path: 'INBOX.Patients',
      name: 'Patients',
      specialUse: null,
      parentPath: 'INBOX',
      delimiter: '.',
    },
  ];
  const calls: string[] = [];
  const call = async (method: string, params: unknown = {}) => {
    const p = params as Record<string, string | null>;
    if (method === 'listFolders') return folders.map((f) => ({ ...f }));
    if (['createFolder', 'renameFolder', 'deleteFolder'].includes(method)) {
      calls.push(`${method} ${JSON.stringify(params)}`);
      if (fail.has(method)) throw new Error('Ce dossier est utilisé par une règle.');
    }
    if (method === 'createFolder') {
      const path = p.parentPath ? `${p.parentPath}.${p.name}` : p.name!;
      folders.push({
        path,
        name: p.name!,
        specialUse: null,
        parentPath: p.parentPath,
        delimiter: '.',
      });
      return { path };
    }
    if (method === 'renameFolder') {
      const path = p.parentPath ? `${p.parentPath}.${p.name}` : p.name!;
      folders = folders.map((f) =>
        f.path === p.path ? { ...f, path, name: p.name!, parentPath: p.parentPath } : f,
      );
      return { path };
    }
    if (method === 'deleteFolder') {
      folders = folders.filter((f) => f.path !== p.path);
      return undefined;
    }
    return list.call(method, params);
  };
  return { call, calls };
}

async function until(check: () => boolean, what: string): Promise<void> {
  for (const end = Date.now() + 60_000; !check() && Date.now() < end;)
    await new Promise((r) => setTimeout(r, 5));
  assert.ok(check(), what);
}

async function openShell(fail?: Set<string>) {
  const agent = folderAgent(fail);
  const c = createAppShellController({
    agent: createAgentClient(agent.call),
    demo: false,
    locale: () => 'fr',
  });
  await c.openMailbox({
    shown: { id: 'acc', name: 'Cabinet' },
    accounts: [{ id: 'acc', email: 'moi@cabinet.fr' }],
  });
  return { c, calls: agent.calls };
}

const act = (c: ReturnType<typeof createAppShellController>, action: string, folder = '') =>
  c.handleAction(action, (name) => (name === 'data-folder' ? folder : null));

test('create, rename into another parent and delete, each shown through the render host', async () => {
  const { c, calls } = await openShell();
  dom = makeDom();
  const host = createRenderHost(dom.app);
  const draw = () => {
    host.innerHTML = renderInbox(c.getModel(), t, {
      list: c.getList()?.getModel() ?? null,
      locale: 'fr',
      now: new Date(),
    });
  };
  draw();
  const tools = () =>
    [...dom!.app.querySelectorAll('[data-role="folder-manage"] button')]
      .map((b) => b.getAttribute('data-action'))
      .filter((a) => a === 'folder.new' || a === 'folder.rename' || a === 'folder.delete');
  assert.deepEqual(tools(), ['folder.new'], 'the inbox is neither renamed nor deleted');

  act(c, 'folder.new');
  draw();
  const form = dom.app.querySelector('form[data-role="folder-editor"]')!;
  assert.equal(form.getAttribute('data-mode'), 'create');
  assert.deepEqual(
    [...form.querySelectorAll('option')].map((o) => o.textContent?.trim()),
    ['Racine du compte', 'Boîte de réception', 'Patients'],
  );

  // A redraw while the user types keeps what was typed.
  act(c, 'select-folder', 'INBOX.Patients');
  act(c, 'folder.new');
  c.keepFolderEditorFields({ name: 'Bio', parent: 'INBOX' });
  draw();
  assert.equal(dom.app.querySelector<HTMLInputElement>('input[name="name"]')?.value, 'Bio');
  assert.equal(dom.app.querySelector<HTMLSelectElement>('select[name="parent"]')?.value, 'INBOX');

  await c.submitFolderEditor({ name: 'patients', parent: 'INBOX' });
  draw();
  assert.equal(
    dom.app.querySelector('[data-role="folder-editor-error"]')?.textContent,
    fr['folders.manage.error.duplicate'],
  );
  assert.equal(calls.length, 0, 'a clash is caught before the agent is asked');

  await c.submitFolderEditor({ name: 'Biologie', parent: '' });
  await until(() => c.getModel().folder === 'Biologie', 'the new folder is shown');
  assert.equal(c.getModel().folderEditor, null);
  draw();
  assert.deepEqual(tools(), ['folder.new', 'folder.rename', 'folder.delete']);

  act(c, 'folder.rename', 'Biologie');
  await c.submitFolderEditor({ name: 'Bio', parent: 'INBOX.Patients' });
  await until(() => c.getModel().folder === 'INBOX.Patients.Bio', 'the moved folder stays shown');

  act(c, 'folder.delete', 'INBOX.Patients.Bio');
  draw();
  const confirm = dom.app.querySelector('[role="alertdialog"][data-role="folder-delete-confirm"]')!;
  assert.match(confirm.textContent ?? '', /« Bio »/);
  assert.equal(
    confirm.querySelector('[data-autofocus]')?.getAttribute('data-action'),
    'folder.editor.dismiss',
    'the cancel button takes the focus',
  );
  act(c, 'folder.delete.confirm');
  await until(() => c.getModel().folder === 'INBOX.Patients', 'the parent is shown');
  assert.ok(!c.getModel().folders.some((f) => f.path === 'INBOX.Patients.Bio'));
  assert.deepEqual(
    calls.map((line) => line.split(' ')[0]),
    ['createFolder', 'renameFolder', 'deleteFolder'],
  );
  assert.match(calls[1]!, /"path":"Biologie","name":"Bio","parentPath":"INBOX.Patients"/);
  c.dispose();
});

test('a refused delete keeps the folder shown and names the failure; English texts', async () => {
  const { c } = await openShell(new Set(['deleteFolder']));
  act(c, 'select-folder', 'INBOX.Patients');
  act(c, 'folder.delete', 'INBOX.Patients');
  act(c, 'folder.delete.confirm');
  await until(() => c.getModel().folderEditor?.error !== null, 'the failure shows');
  assert.equal(c.getModel().folder, 'INBOX.Patients');
  const html = renderInbox(c.getModel(), translator(en), {
    list: c.getList()?.getModel() ?? null,
    locale: 'en',
    now: new Date(),
  });
  assert.match(html, /role="alert" data-role="folder-editor-error">The folder operation failed\./);
  assert.match(html, /Ce dossier est utilisé par une règle\./);
  assert.match(html, /Delete the folder “Patients”/);
  // Dismissing closes it; nothing else changed.
  act(c, 'folder.editor.dismiss');
  assert.equal(c.getModel().folderEditor, null);
  assert.equal(
    folderLabel({ path: 'INBOX', name: 'INBOX', specialUse: 'inbox' }, t),
    'Boîte de réception',
  );
  c.dispose();
});

test('in the English interface a refused delete and a failed export show the text of the failure’s kind', async () => {
  const agent = folderAgent();
  const failures = new Map<string, { kind: string; message: string }>();
  // The failures come over the wire as the agent's error values, through the real caller.
  const bridge: ShellBridge = {
    invoke: async (_command, args) => {
      const { method, params } = args as { method: string; params: unknown };
      const failure = failures.get(method);
      if (failure) throw failure;
      return agent.call(method, params);
    },
    listen: async () => () => undefined,
    currentWindow: () => null,
    currentWebview: () => null,
  };
  const c = createAppShellController({
    agent: createAgentClient(createAgentCaller(bridge)),
    demo: false,
    locale: () => 'en',
    t: translator(en),
    saveFile: async () => assert.fail('nothing is saved'),
  });
  await c.openMailbox({
    shown: { id: 'acc', name: 'Cabinet' },
    accounts: [{ id: 'acc', email: 'moi@cabinet.fr' }],
  });
  failures.set('deleteFolder', {
    kind: 'agent-timeout',
    message: "L'agent local n'a pas répondu à temps.",
  });
  act(c, 'select-folder', 'INBOX.Patients');
  act(c, 'folder.delete', 'INBOX.Patients');
  act(c, 'folder.delete.confirm');
  await until(() => c.getModel().folderEditor?.error != null, 'the failure shows');
  assert.equal(c.getModel().folderEditor?.detail, 'The local mail service did not answer in time.');
  act(c, 'folder.editor.dismiss');

  failures.set('listMessages', {
    kind: 'local-folder-not-found',
    message: 'Dossier local introuvable.',
  });
  act(c, 'folder.export', 'INBOX.Patients');
  await until(() => c.getModel().folderResult?.pending === false, 'the export ends');
  assert.deepEqual(c.getModel().folderResult?.lines.at(-1), {
    key: 'folders.detail',
    params: {
      detail:
        'This folder is no longer in the copy kept on this computer. Try again after the next synchronisation.',
    },
  });
  c.dispose();
});

test('a folder dropped on another moves under it; never into itself', async () => {
  const { c, calls } = await openShell();
  const drop = (folder: string, parent: string) =>
    c.handleAction('folder.drop', (name) =>
      name === 'data-folder' ? folder : name === 'data-parent' ? parent : null,
    );
  drop('INBOX.Patients', 'INBOX.Patients');
  assert.equal(calls.length, 0, 'a folder does not go into itself');
  drop('INBOX.Patients', '');
  await until(() => c.getModel().folders.some((f) => f.path === 'Patients'), 'moved to the root');
  assert.deepEqual(calls, [
    'renameFolder {"accountId":"acc","path":"INBOX.Patients","name":"Patients","parentPath":null}',
  ]);
  assert.equal(c.getModel().folderEditor, null);
});

const ARCHIVED: ManagedFolder[] = [
  { path: 'INBOX', name: 'INBOX', specialUse: 'inbox', delimiter: '/' },
  { path: 'Dossiers', name: 'Dossiers', specialUse: null, delimiter: '/' },
  {
    path: 'Archive en ligne/2024',
    name: '2024',
    specialUse: null,
    delimiter: '/',
    parentPath: 'Archive en ligne',
    namespace: 'archive',
  },
];

test('the archive root and its folders follow the mailbox; a closed boundary keeps a move on its side', () => {
  const choices = (folders: ManagedFolder[], moving: string | null) =>
    parentChoices(folders, moving, (f) => f.name, 'Racine', 'Archives').map(
      (c) => `${'-'.repeat(c.depth)}${c.label}`,
    );
  assert.deepEqual(choices(ARCHIVED, 'Dossiers'), ['Racine', '-INBOX', 'Archives', '-2024']);
  const closed = ARCHIVED.map((f) =>
    f.namespace === 'archive' ? { ...f, bankTransfer: false as const } : f,
  );
  assert.deepEqual(choices(closed, 'Dossiers'), ['Racine', '-INBOX']);
  assert.deepEqual(choices(closed, 'Archive en ligne/2024'), ['Archives']);
  assert.deepEqual(choices(closed, null), ['Racine', '-INBOX', '-Dossiers', 'Archives', '-2024']);
  // The duplicate check is the agent's across the boundary.
  const twin = [
    ...ARCHIVED,
    { ...ARCHIVED[2]!, path: 'Archive en ligne/Dossiers', name: 'Dossiers' },
  ];
  assert.equal(checkFolderName('Dossiers', 'Archive en ligne', twin, 'Dossiers'), null);
  assert.equal(
    checkFolderName('2024', 'Archive en ligne', twin, 'Archive en ligne/Dossiers'),
    'folders.manage.error.duplicate',
  );
});

test('a move into the archive shows the transfer and its stop asks the agent', async () => {
  let editor: FolderEditor | null = null;
  const calls: string[] = [];
  let finish: (value: { path: string }) => void = () => undefined;
  const manager = createFolderManager({
    agent: {
      renameFolder: () =>
        new Promise<{ path: string }>((resolve) => {
          finish = resolve;
        }),
      cancelFolderTransfer: async ({ path }: { path: string }) => void calls.push(`stop ${path}`),
    } as never,
    accountId: () => 'ex',
    folders: () => ARCHIVED,
    selected: () => 'INBOX',
    editor: () => editor,
    setEditor: (next) => {
      editor = next;
    },
    reload: async () => void calls.push('reload'),
  });
  manager.open('rename', 'Dossiers');
  const running = manager.submit({ name: 'Dossiers', parent: 'Archive en ligne' });
  assert.deepEqual(editor!.transfer, { done: 0, total: 0 });
  manager.transferProgress('ex', 'Dossiers', {
    done: 40,
    total: 120,
    bytesDone: 2048,
    bytesTotal: 4096,
  });
  manager.transferProgress('autre', 'Dossiers', { done: 99, total: 120 });
  const html = renderFolderTools(
    {
      folders: ARCHIVED,
      selected: 'Dossiers',
      editor,
      label: (f) => f.name,
      locale: 'fr',
      formatBytes: (n) => `${n} o`,
    },
    t,
  );
  assert.match(html, /data-role="folder-transfer"/);
  assert.match(html, /<progress max="120" value="40">/);
  assert.match(html, new RegExp(t('folders.manage.transferStop')));
  assert.match(html, /2048 o \/ 4096 o/);
  await manager.stopTransfer();
  await manager.stopTransfer();
  assert.equal(editor!.stopping, true);
  finish({ path: 'Archive en ligne/Dossiers' });
  await running;
  assert.equal(editor, null);
  assert.deepEqual(calls, ['stop Dossiers', 'reload']);
});
