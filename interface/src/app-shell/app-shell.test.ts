import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createAgentCaller, type AgentCall } from '../host/agent-caller.ts';
import type { ShellBridge } from '../host/shell-bridge.ts';
import {
  badgeText,
  createAppShellController,
  renderInbox,
  type AppShellController,
  type AppShellOptions,
} from './app-shell.ts';
import { createDemoAgent, DEMO_ACCOUNT_ID } from './demo.ts';
import { scriptedAgent, numbered } from '../message-list/scripted-agent.ts';
import { fr } from '../i18n/fr/index.ts';
import { en } from '../i18n/en/index.ts';
import { createAgentClient } from '../host/agent-client.ts';

const t = (key: string, params: Record<string, string | number> = {}) =>
  (fr[key] ?? key).replace(/\{(\w+)\}/g, (w, n: string) => String(params[n] ?? w));
const el = (attributes: Record<string, string>, fields: Record<string, string> = {}) => ({
  getAttribute: (name: string) => attributes[name] ?? null,
  getFormFieldValue: (name: string) => fields[name] ?? null,
});

/** Resolves once the condition holds (the list works through promise chains). */
async function until(check: () => boolean, what: string): Promise<void> {
  for (const end = Date.now() + 60_000; !check() && Date.now() < end;)
    await new Promise((r) => setTimeout(r, 5));
  assert.ok(check(), what);
}

function shell(call: AgentCall, extra: Partial<AppShellOptions> = {}): AppShellController {
  return createAppShellController({
    agent: createAgentClient(call),
    demo: false,
    locale: () => 'fr',
    ...extra,
  });
}

const rowIds = (c: AppShellController) =>
  c
    .getList()
    ?.getModel()
    .messageList.items.map((r) => r.id) ?? [];

test('the demo mailbox lists, opens a message read, moves it and undoes the move', async () => {
  const calls: string[] = [];
  const demo = createDemoAgent();
  const c = shell(async (method, params) => {
    calls.push(method);
    return demo(method, params);
  });
  await c.openMailbox({
    shown: { id: DEMO_ACCOUNT_ID, name: 'Démo' },
    accounts: [{ id: DEMO_ACCOUNT_ID, email: 'demo@voldrane.example' }],
  });
  assert.equal(c.getModel().folder, 'INBOX');
  assert.deepEqual(rowIds(c), ['demo-1', 'demo-2', 'demo-3', 'demo-4']);

  assert.equal(c.runListAction('message.select', el({ 'data-message-id': 'demo-1' })), true);
  await until(() => c.getModel().selected?.id === 'demo-1', 'the message opens');
  assert.match(c.getModel().selected!.text, /bilan biologique/);
  await until(
    () => c.getList()!.getModel().messageList.items[0]!.unread === false,
    'the opened message is read',
  );
  assert.ok(calls.includes('setMessageFlags'));
  await until(() => c.getModel().mailUnread === 1, 'the inbox counts one unread message left');

  const html = renderInbox(c.getModel(), t, {
    list: c.getList()!.getModel(),
    locale: 'fr',
    now: new Date(),
  });
  assert.match(html, /<article data-component="reading-pane" data-message-id="demo-1">/);
  assert.match(html, /li data-component="message-row" data-message-id="demo-1"/);

  // Ctrl-click checks the open row and the clicked one; the toolbar then moves them.
  c.runListAction('message.select', el({ 'data-message-id': 'demo-3' }), { ctrlKey: true });
  await until(
    () => c.getList()!.getModel().messageList.options.selection.checkedIds.length === 2,
    'two rows checked',
  );
  const toolbar = renderInbox(c.getModel(), t, {
    list: c.getList()!.getModel(),
    locale: 'fr',
    now: new Date(),
  });
  assert.match(
    toolbar,
    /<select name="destFolder"[^>]*><option value="" selected>Choisir un dossier…<\/option><option value="Drafts">Brouillons/,
  );
  assert.doesNotMatch(toolbar, /<option value="INBOX">/, 'the shown folder is no target');
  c.runListAction('messageList.bulkMove', el({}, { destFolder: 'Archive' }));
  await until(() => c.getList()!.getModel().undoAction?.count === 2, 'the move offers its undo');
  assert.deepEqual(rowIds(c), ['demo-2', 'demo-4']);
  c.runListAction('messageList.undo', el({}));
  await until(() => rowIds(c).length === 4, 'undo brings both back');
  assert.equal(c.getList()!.getModel().undoAction, null);

  c.handleAction('select-folder', (name) => (name === 'data-folder' ? 'Sent' : null));
  await until(() => rowIds(c).join() === 'demo-5', 'the sent folder shows');
  assert.equal(c.getModel().selected, null);
  c.dispose();
});

test('words typed in the search field list the matching messages; a folder ends the search', async () => {
  const demo = createDemoAgent();
  const searches: unknown[] = [];
  const c = shell(async (method, params) => {
    if (method === 'searchMessages') searches.push((params as { criteria: unknown }).criteria);
    return demo(method, params);
  });
  await c.openMailbox({
    shown: { id: DEMO_ACCOUNT_ID, name: 'Démo' },
    accounts: [{ id: DEMO_ACCOUNT_ID, email: 'demo@voldrane.example' }],
  });
  const view = () =>
    renderInbox(c.getModel(), t, { list: c.getList()!.getModel(), locale: 'fr', now: new Date() });
  assert.match(
    view(),
    /<form data-role="list-search" role="search"><input type="search" name="query" value=""/,
  );

  assert.equal(c.runListAction('mail.search', el({}, { query: ' rendez-vous ' })), true);
  await until(() => rowIds(c).join() === 'demo-3', 'only the matching message is listed');
  assert.deepEqual(searches, [{ text: 'rendez-vous' }]);
  assert.equal(c.getModel().searchQuery, 'rendez-vous');
  assert.match(view(), /value="rendez-vous"/);
  assert.match(view(), /data-action="mail.search.clear"/);

  // Blank words show the folder again, as does the clear button.
  c.runListAction('mail.search', el({}, { query: '   ' }));
  await until(() => rowIds(c).length === 4, 'the folder is back');
  c.runListAction('mail.search', el({}, { query: 'résultats' }));
  await until(() => rowIds(c).join() === 'demo-2', 'a second search');
  c.runListAction('mail.search.clear', el({}));
  await until(() => rowIds(c).length === 4, 'cleared');
  assert.equal(c.getModel().searchQuery, '');

  c.runListAction('mail.search', el({}, { query: 'adressage' }));
  await until(() => rowIds(c).join() === 'demo-5', 'a message of another folder is found');
  c.handleAction('select-folder', (name) => (name === 'data-folder' ? 'INBOX' : null));
  await until(() => rowIds(c).length === 4, 'choosing a folder ends the search');
  assert.equal(c.getModel().searchQuery, '');
  c.dispose();
});

test('a mailbox replaced while its folders load is dropped; a failed listing shows its error', async () => {
  let release!: () => void;
  const agent = scriptedAgent({ a: { INBOX: numbered(3) } });
  const c = shell(async (method, params) => {
    if (method === 'listFolders') {
      if ((params as { accountId: string }).accountId === 'slow')
        await new Promise<void>((r) => (release = r));
      if ((params as { accountId: string }).accountId === 'broken')
        throw new Error('Compte agent inconnu ou non connecté : "broken"');
      return [{ path: 'INBOX', name: 'INBOX', specialUse: 'inbox' }];
    }
    return agent.call(method, params);
  });
  const slow = c.openMailbox({
    shown: { id: 'slow', name: 'Lent' },
    accounts: [{ id: 'slow', email: 's@x' }],
  });
  await new Promise((r) => setTimeout(r, 0));
  await c.openMailbox({ shown: { id: 'a', name: 'A' }, accounts: [{ id: 'a', email: 'a@x' }] });
  release();
  await slow;
  assert.equal(c.getModel().account?.id, 'a');
  assert.deepEqual(rowIds(c), ['m1', 'm2', 'm3']);

  await c.openMailbox({
    shown: { id: 'broken', name: 'B' },
    accounts: [{ id: 'broken', email: 'b@x' }],
  });
  assert.equal(c.getList(), null);
  assert.equal(c.getModel().error, 'Compte agent inconnu ou non connecté : "broken"');
  c.dispose();
});

test('a quota read while the account was not connected is read again once it is, for the shown account only', async () => {
  const agent = scriptedAgent({ a: { INBOX: numbered(1) }, b: { INBOX: numbered(1) } });
  const asked: string[] = [];
  let connected = false;
  const c = shell(async (method, params) => {
    if (method === 'mailboxQuota') {
      asked.push((params as { accountId: string }).accountId);
      return connected ? { storage: { usedBytes: 1_024, limitBytes: 10_485_760 } } : null;
    }
    return agent.call(method, params);
  });
  await c.openMailbox({ shown: { id: 'a', name: 'A' }, accounts: [{ id: 'a', email: 'a@x' }] });
  await until(() => asked.length === 1, 'the quota is read as the mailbox opens');
  assert.equal(c.getModel().quota, null);
  connected = true;
  c.accountConnected('b');
  c.accountConnected('a');
  await until(() => c.getModel().quota !== null, 'the quota shows once the account is connected');
  assert.deepEqual(asked, ['a', 'a']);
  assert.deepEqual(c.getModel().quota, { storage: { usedBytes: 1_024, limitBytes: 10_485_760 } });
  c.dispose();
});

test('in the English interface an agent failure shows the text of its kind, or the general text and the agent’s own words', async () => {
  const agent = scriptedAgent({ a: { INBOX: numbered(2) }, b: { INBOX: numbered(1) } });
  const missing =
    'Dossier local introuvable pour l\'id "f-1" — resynchronisez l\'arbre des dossiers.';
  const unknown = 'Compte agent inconnu ou non connecté : "b".';
  // The failures come over the wire as the agent's error values, through the real caller.
  const bridge: ShellBridge = {
    invoke: async (_command, args) => {
      const { method, params } = args as { method: string; params: { accountId?: string } };
      if (method === 'listMessages' && params.accountId === 'a')
        throw { kind: 'local-folder-not-found', message: missing };
      if (method === 'listFolders' && params.accountId === 'b')
        throw { kind: 'internal', message: unknown };
      return agent.call(method, params);
    },
    listen: async () => () => undefined,
    currentWindow: () => null,
    currentWebview: () => null,
  };
  const c = shell(createAgentCaller(bridge), { t: (key) => en[key] ?? key });
  await c.openMailbox({ shown: { id: 'a', name: 'A' }, accounts: [{ id: 'a', email: 'a@x' }] });
  await until(() => c.getList()?.getModel().messageList.options.error != null, 'the list fails');
  assert.equal(
    c.getList()?.getModel().messageList.options.error,
    'This folder is no longer in the copy kept on this computer. Try again after the next synchronisation.',
  );
  await c.openMailbox({ shown: { id: 'b', name: 'B' }, accounts: [{ id: 'b', email: 'b@x' }] });
  assert.equal(c.getModel().error, `The local mail service ran into an error. ${unknown}`);
  c.dispose();
});

test('one mailbox shown of two: the badge counts both inboxes, and the open folders stay open when it opens again', async () => {
  const agent = scriptedAgent({ a: { INBOX: numbered(1) }, b: { INBOX: numbered(1) } });
  const unread: Record<string, Record<string, number>> = {
    a: { INBOX: 2, Projets: 1 },
    b: { INBOX: 3 },
  };
  const c = shell(async (method, params) => {
    const accountId = String((params as { accountId?: unknown }).accountId);
    if (method === 'listFolders')
      return [
        { path: 'INBOX', name: 'INBOX', specialUse: 'inbox' },
        { path: 'Projets', name: 'Projets', specialUse: null },
        { path: 'Projets/2026', name: '2026', specialUse: null },
      ];
    if (method === 'folderUnreadCounts') return unread[accountId];
    return agent.call(method, params);
  });
  const a = { id: 'a', email: 'a@x' };
  const target = {
    shown: { id: 'a', name: 'Cabinet' },
    accounts: [a],
    counted: [a, { id: 'b', email: 'b@x' }],
  };
  await c.openMailbox(target);
  await until(() => c.getModel().mailUnread === 5, 'both inboxes counted');
  assert.deepEqual(
    c.getModel().unreadCounts,
    { INBOX: 2, Projets: 1 },
    'the folders shown are its own',
  );
  c.handleAction('folder.toggle', (name) => (name === 'data-folder' ? 'Projets' : null));
  assert.deepEqual(c.getModel().expanded, ['Projets']);
  // The other account connected: the same mailbox opens again.
  await c.openMailbox(target);
  assert.deepEqual(c.getModel().expanded, ['Projets']);
  c.dispose();
});

test('a message deleted from the reading pane leaves the list at once, before the folder is read again', async () => {
  const agent = scriptedAgent({ a: { INBOX: numbered(3) } });
  let hold: Promise<void> | null = null;
  const c = shell(async (method, params) => {
    if (method === 'listFolders') return [{ path: 'INBOX', name: 'INBOX', specialUse: 'inbox' }];
    if (method === 'getMessage')
      return { subject: 'x', from: 'y', date: '2026-06-02T00:00:00Z', text: 'corps', seen: true };
    if (method === 'listMessages' && hold) await hold;
    return agent.call(method, params);
  });
  await c.openMailbox({
    shown: { id: 'a', name: 'Cabinet' },
    accounts: [{ id: 'a', email: 'a@x' }],
  });
  const [first] = rowIds(c);
  c.runListAction('message.select', el({ 'data-message-id': first! }));
  await until(() => c.getModel().selected?.id === first, 'the row opens');
  let release = (): void => undefined;
  hold = new Promise((resolve) => (release = resolve));
  await c.reading.runAction('message.delete', el({ 'data-message-id': first! }));
  await until(() => !rowIds(c).includes(first!), 'the row leaves while the folder is read');
  release();
  hold = null;
  await until(() => rowIds(c).length === 2 && !rowIds(c).includes(first!), 'read again without it');
  c.dispose();
});

test('the unified view opens a row on its own account and remembers no folder', async () => {
  const agent = scriptedAgent({
    'cab 1': { INBOX: numbered(2) },
    c2: { INBOX: numbered(1, Date.UTC(2026, 5, 2)) },
  });
  const opened: unknown[] = [];
  const shown: string[] = [];
  const c = shell(
    async (method, params) => {
      if (method === 'listFolders') return [{ path: 'INBOX', name: 'INBOX', specialUse: 'inbox' }];
      if (method === 'getMessage') {
        opened.push(params);
        return { subject: 'x', from: 'y', date: '2026-06-02T00:00:00Z', text: 'corps', seen: true };
      }
      return agent.call(method, params);
    },
    { onFolderShown: (id, path) => shown.push(`${id}:${path}`) },
  );
  await c.openMailbox({
    shown: { id: '*unified*', name: 'Boîte unifiée' },
    accounts: [
      { id: 'cab 1', email: 'a@x' },
      { id: 'c2', email: 'b@x' },
    ],
    role: 'inbox',
  });
  assert.deepEqual(rowIds(c), ['c2|m1', 'cab%201|m1', 'cab%201|m2']);
  c.runListAction('message.select', el({ 'data-message-id': 'cab%201|m2' }));
  await until(() => c.getModel().selected?.id === 'cab%201|m2', 'the row opens');
  assert.deepEqual(opened, [{ accountId: 'cab 1', messageId: 'm2' }]);
  assert.deepEqual(shown, []);
  assert.equal(c.runListAction('no.such.action', el({})), false);
  // A row menu closes on a choice the list does not answer too.
  c.runListAction('messageList.contextMenu', el({ 'data-message-id': 'c2|m1' }));
  await until(() => c.getList()?.getModel().contextMenu !== null, 'the menu opens');
  assert.equal(c.runListAction('message.reply', el({ 'data-message-id': 'c2|m1' })), false);
  await until(() => c.getList()?.getModel().contextMenu === null, 'the menu closes');
  c.dispose();
});

test('a similar message chosen in the unified view opens in the pane, the rows staying', async () => {
  const agent = scriptedAgent({
    'cab 1': { INBOX: numbered(2) },
    c2: { INBOX: numbered(1, Date.UTC(2026, 5, 2)) },
  });
  const opened: unknown[] = [];
  const c = shell(
    async (method, params) => {
      if (method === 'listFolders') return [{ path: 'INBOX', name: 'INBOX', specialUse: 'inbox' }];
      if (method === 'getMessage') {
        opened.push(params);
        return { subject: 'x', from: 'y', date: '2026-06-02T00:00:00Z', text: 'corps', seen: true };
      }
      return agent.call(method, params);
    },
    {
      settingsService: {
        getSettings: async () => ({ aiAssistant: { enabled: true } }),
        updateSettings: async () => ({}),
      },
      readingHooks: {
        findSimilarMessages: async () => [{ id: 'm1', subject: 'Bilan', folder: 'INBOX' }],
      },
    },
  );
  await c.openMailbox({
    shown: { id: '*unified*', name: 'Boîte unifiée' },
    accounts: [
      { id: 'cab 1', email: 'a@x' },
      { id: 'c2', email: 'b@x' },
    ],
    role: 'inbox',
  });
  c.runListAction('message.select', el({ 'data-message-id': 'cab%201|m2' }));
  await until(() => c.getModel().selected?.id === 'cab%201|m2', 'the row opens');
  await c.reading.runAction('message.findSimilar', el({ 'data-message-id': 'cab%201|m2' }));
  await c.reading.runAction(
    'message.openSimilar',
    el({ 'data-message-id': 'cab%201|m2', 'data-similar-index': '0' }),
  );
  await until(() => c.getModel().selected?.id === 'cab%201|m1', 'the similar message opens');
  assert.deepEqual(opened.at(-1), { accountId: 'cab 1', messageId: 'm1' });
  assert.deepEqual(rowIds(c), ['c2|m1', 'cab%201|m1', 'cab%201|m2']);
  c.dispose();
});

test('an HTML-only message shows its text', async () => {
  const agent = scriptedAgent({ a: { INBOX: numbered(1) } });
  const c = shell(async (method, params) => {
    if (method === 'listFolders') return [{ path: 'INBOX', name: 'INBOX', specialUse: 'inbox' }];
    if (method === 'getMessage')
      return {
        subject: 'Résultats',
        from: 'Labo',
        date: '2026-06-02T00:00:00Z',
        text: '',
        html: '<html><head><style>p{color:red}</style></head><body><p>Bilan <b>normal</b>.</p></body></html>',
        seen: true,
      };
    return agent.call(method, params);
  });
  await c.openMailbox({ shown: { id: 'a', name: 'A' }, accounts: [{ id: 'a', email: 'a@x' }] });
  c.runListAction('message.select', el({ 'data-message-id': 'm1' }));
  await until(() => c.getModel().selected !== null, 'the row opens');
  assert.equal(c.getModel().selected?.text, 'Bilan normal .');
  c.dispose();
});

test('rail badges count up to 999, then show 999+', () => {
  const cases: [number, string, string][] = [
    [7, 'fr', '7'],
    [999, 'en', '999'],
    [1000, 'fr', '999+'],
    [25_000, 'en', '999+'],
    [12, 'ar-EG', '١٢'],
  ];
  for (const [count, locale, expected] of cases)
    assert.equal(badgeText(count, locale), expected, `${count} ${locale}`);
});
