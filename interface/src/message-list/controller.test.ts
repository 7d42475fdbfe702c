import assert from 'node:assert/strict';
import { test } from 'node:test';
import { AgentCallError } from '../host/agent-caller.ts';
import { en } from '../i18n/en/index.ts';
import { el, emptyFolders, setup } from './list-fixture.ts';
import { numbered, scriptedAgent } from './scripted-agent.ts';

test('a full first page is completed in the background; 200 rows, then 500 more', async () => {
  // With previews known, no prefetch refresh interrupts the paging.
  const inbox = numbered(1200).map((m) => ({ ...m, snippet: 'aperçu' }));
  const agent = scriptedAgent({ acc: { INBOX: inbox, ...emptyFolders } });
  const { controller } = setup(agent);
  await controller.load();
  let options = controller.getModel().messageList.options;
  assert.equal(controller.getModel().messageList.items.length, 200);
  // "Show more" names the same step while the rest of the folder arrives as after.
  assert.deepEqual([options.moreCount, options.moreStep], [300, 500]);
  await controller.whenIdle();
  options = controller.getModel().messageList.options;
  assert.deepEqual([options.moreCount, options.moreStep], [1000, 500]);
  const pages = agent.calls
    .filter((c) => c.method === 'listMessages')
    .map((c) => (c.params.options as { limit: number }).limit);
  assert.deepEqual(pages, [500, 300, 300, 300, 300, 300]);
  await controller.runAction('messageList.showMore', el({}));
  assert.equal(controller.getModel().messageList.items.length, 700);
  // Once the whole folder is known, a refresh joins the newest page to it.
  await controller.refreshMessages();
  assert.equal(agent.calls.length, 7);
  assert.equal(controller.getModel().messageList.options.moreCount, 500);
  await controller.runAction('messageList.showMore', el({}));
  await controller.runAction('messageList.showMore', el({}));
  options = controller.getModel().messageList.options;
  assert.deepEqual([options.moreCount, options.moreStep], [0, 0]);
});

test('a folder read whole at once offers only the rows left', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(260), ...emptyFolders } });
  const { controller } = setup(agent);
  await controller.load();
  const options = controller.getModel().messageList.options;
  assert.deepEqual([options.moreCount, options.moreStep], [60, 60]);
});

test('a failed search empties the list and shows its text', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(2), ...emptyFolders } });
  agent.failing.set('searchMessages', 'Compte agent inconnu ou non connecté : "acc".');
  const { controller } = setup(agent);
  await controller.load();
  await controller.showSearch({ text: 'bilan' });
  const model = controller.getModel().messageList;
  assert.deepEqual(model.items, []);
  assert.equal(model.options.error, 'Compte agent inconnu ou non connecté : "acc".');
});

test('a folder shown that the server no longer holds says so in the page’s language', async () => {
  // Listed from the copy kept here at first ("no message"), then found gone
  // by the synchronisation the opening asked for.
  const agent = scriptedAgent({ acc: { INBOX: numbered(2), ...emptyFolders } });
  let gone = false;
  const answer = agent.call;
  agent.call = async (method, params) => {
    const folder = (params as { folder?: unknown } | undefined)?.folder;
    if (method === 'syncOpenedFolder' && folder === 'Archives') gone = true;
    if (gone && folder === 'Archives')
      throw new AgentCallError('folder-not-found', 'Dossier introuvable : "Archives".');
    return answer(method, params);
  };
  const told = Promise.withResolvers<[string, string]>();
  const { controller } = setup(agent, {
    t: (key) => en[key] ?? key,
    onFolderGone: (path, text) => told.resolve([path, text]),
  });
  await controller.load();
  await controller.showFolder('Archives');
  assert.deepEqual(await told.promise, ['Archives', en['agent.error.folderNotFound']]);
  assert.equal(controller.getModel().messageList.options.error, en['agent.error.folderNotFound']);
});

test('an action the list does not answer closes the row menu', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(3), ...emptyFolders } });
  const { controller } = setup(agent);
  await controller.load();
  const id = controller.getModel().messageList.items[0]!.id;
  await controller.runAction('messageList.contextMenu', el({ 'data-message-id': id }), {
    clientX: 10,
    clientY: 10,
  });
  assert.equal(controller.getModel().contextMenu?.id, id);
  let emitted = 0;
  controller.subscribe(() => emitted++);
  await controller.runAction('message.reply', el({ 'data-message-id': id }));
  assert.equal(controller.getModel().contextMenu, null);
  assert.ok(emitted > 0);
});

test('a message archived from search results leaves them, wherever the search meets it again', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(3), ...emptyFolders } });
  const { controller } = setup(agent);
  await controller.load();
  await controller.showSearch({ text: 'subject' });
  const ids = () => controller.getModel().messageList.items.map((r) => r.id);
  assert.deepEqual(ids(), ['m1', 'm2', 'm3']);
  await controller.runAction('message.archive', el({ 'data-message-id': 'm2' }));
  // The moved copy in Archives still matches the words: it stays out of these results.
  assert.deepEqual(ids(), ['m1', 'm3']);
  await controller.refreshMessages();
  assert.deepEqual(ids(), ['m1', 'm3']);
  // A new search starts afresh.
  await controller.showSearch({ text: 'subject 2' });
  assert.equal(ids().length, 1);
});
