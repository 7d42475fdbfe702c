import assert from 'node:assert/strict';
import { test } from 'node:test';
import { en } from '../i18n/en/index.ts';
import { el, emptyFolders, memorySettings, setup } from './list-fixture.ts';
import { numbered, scriptedAgent } from './scripted-agent.ts';

test('a batch move of 10 with 3 refused reports 3/10, shows the bulk error, and can be undone', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(12), ...emptyFolders } });
  const { controller, failures } = setup(agent, { t: (key) => en[key] ?? key });
  await controller.load();
  for (const id of ['m3', 'm6', 'm9']) agent.refuse.add(id);
  await controller.runAction('message.select', el({ 'data-message-id': 'm1' }));
  await controller.runAction('message.select', el({ 'data-message-id': 'm10' }), {
    shiftKey: true,
  });
  assert.equal(controller.getModel().messageList.options.selection.checkedIds.length, 10);
  await controller.runAction('messageList.bulk', el({ 'data-operation': 'archive' }));
  const model = controller.getModel();
  assert.equal(model.messageList.options.selection.error, true);
  assert.deepEqual(model.messageList.options.selection.checkedIds, []);
  assert.deepEqual(failures, [{ total: 10, reasons: ['Batch move: the server refused 3 of 10.'] }]);
  assert.deepEqual(model.undoAction, { kind: 'archive', count: 7, pending: false, error: false });
  assert.equal(model.messageList.items.length, 5);
  agent.refuse.clear();
  await controller.runAction('messageList.undo', el({}));
  assert.equal(controller.getModel().undoAction, null);
  assert.equal(controller.getModel().messageList.items.length, 12);
  assert.equal(agent.folders.get('acc\u0000Archives')!.length, 0);
});

test('archiving the open row opens the next one; a refusal reaches the caller', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(3), ...emptyFolders } });
  const opened: string[] = [];
  const { controller } = setup(agent, { onOpen: (row) => opened.push(row.id) });
  await controller.load();
  await controller.runAction('message.select', el({ 'data-message-id': 'm2' }));
  await controller.runAction('message.archive', el({ 'data-message-id': 'm2' }));
  assert.deepEqual(opened, ['m2', 'm3']);
  assert.equal(controller.getModel().messageList.options.selectedId, 'm3');
  agent.refuse.add('m3');
  await assert.rejects(
    controller.runAction(
      'message.archive',
      el({ 'data-message-id': 'm3', 'data-advance': 'previous' }),
    ),
    /refusé/,
  );
  assert.deepEqual(
    controller.getModel().messageList.items.map((r) => r.id),
    ['m1', 'm3'],
  );
});

test('"not junk" in the Junk folder moves to the inbox', async () => {
  const agent = scriptedAgent({
    acc: { INBOX: [], Junk: numbered(1), Archives: [], Trash: [], Sent: [] },
  });
  const { controller } = setup(agent, { initialFolderPath: 'Junk' });
  await controller.load();
  await controller.runAction('message.notJunk', el({ 'data-message-id': 'm1' }));
  assert.equal(agent.folders.get('acc\u0000INBOX')!.length, 1);
  assert.equal(controller.getModel().undoAction?.kind, 'notJunk');
});

test('a delete with no trash asks first, then deletes for good', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(2) } });
  const { controller } = setup(agent, {
    folders: { acc: [{ path: 'INBOX', specialUse: 'inbox' }] },
  });
  await controller.load();
  await controller.runAction('message.delete', el({ 'data-message-id': 'm1' }));
  assert.deepEqual(controller.getModel().messageList.options.deleteConfirmation, {
    messages: 1,
    conversations: 1,
    toTrash: false,
  });
  assert.equal(agent.folders.get('acc\u0000INBOX')!.length, 2);
  await controller.runAction('message.confirmDelete', el({}));
  assert.deepEqual(
    controller.getModel().messageList.items.map((r) => r.id),
    ['m2'],
  );
});

test('a batch delete that asks moves to the trash only once confirmed, and can be undone', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(4), ...emptyFolders } });
  const { controller } = setup(agent);
  await controller.load();
  await controller.runAction('message.select', el({ 'data-message-id': 'm1' }));
  await controller.runAction('message.select', el({ 'data-message-id': 'm3' }), {
    shiftKey: true,
  });
  const ask = el({ 'data-operation': 'delete', 'data-ask': 'true' });
  await controller.runAction('messageList.bulk', ask);
  assert.deepEqual(controller.getModel().messageList.options.deleteConfirmation, {
    messages: 3,
    conversations: 3,
    toTrash: true,
  });
  assert.equal(agent.folders.get('acc\u0000Trash')!.length, 0);
  // Cancelling keeps everything where it was.
  await controller.runAction('message.cancelDelete', el({}));
  assert.equal(controller.getModel().messageList.options.deleteConfirmation, null);
  assert.equal(agent.folders.get('acc\u0000INBOX')!.length, 4);

  await controller.runAction('messageList.bulk', ask);
  await controller.runAction('message.confirmDelete', el({}));
  assert.equal(agent.folders.get('acc\u0000Trash')!.length, 3);
  assert.deepEqual(
    controller.getModel().messageList.items.map((r) => r.id),
    ['m4'],
  );
  assert.equal(controller.getModel().undoAction?.kind, 'trash');
  await controller.runAction('messageList.undo', el({}));
  assert.equal(agent.folders.get('acc\u0000INBOX')!.length, 4);
});

test('the undo banner closes by itself after its time', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(2), ...emptyFolders } });
  const { controller, timers } = setup(agent);
  await controller.load();
  await controller.runAction('message.archive', el({ 'data-message-id': 'm1' }));
  assert.ok(controller.getModel().undoAction);
  timers.run();
  assert.equal(controller.getModel().undoAction, null);
});

test('a quick step on the checked rows is undone as one batch', async () => {
  const agent = scriptedAgent({
    acc: { INBOX: numbered(3).map((m) => ({ ...m, seen: false })), ...emptyFolders },
  });
  const settings = memorySettings({
    sorting: {
      quickSteps: [
        {
          id: 'quickstep_a',
          name: 'Lu et archivé',
          accountId: 'acc',
          actions: [{ kind: 'markRead' }, { kind: 'archive' }],
        },
      ],
    },
  });
  const { controller } = setup(agent, { settingsService: settings });
  await controller.load();
  assert.deepEqual(controller.getModel().messageList.options.quickSteps, [
    { id: 'quickstep_a', name: 'Lu et archivé' },
  ]);
  await controller.runAction('messageList.toggleCheckAll', el({}));
  await controller.runAction('messageList.quickStep', el({ 'data-step-id': 'quickstep_a' }));
  assert.equal(agent.folders.get('acc\u0000Archives')!.filter((m) => m.seen).length, 3);
  assert.deepEqual(controller.getModel().undoAction, {
    kind: 'quickStep',
    count: 3,
    pending: false,
    error: false,
  });
  await controller.runAction('messageList.undo', el({}));
  assert.deepEqual(
    agent.folders.get('acc\u0000INBOX')!.map((m) => m.seen),
    [false, false, false],
  );
});

test('a drop from another account is refused; trash and junk lists can be emptied', async () => {
  const agent = scriptedAgent({
    acc: {
      INBOX: numbered(2),
      ...emptyFolders,
      Trash: numbered(2).map((m) => ({ ...m, id: `t-${m.id}` })),
    },
  });
  const { controller } = setup(agent);
  await controller.load();
  await controller.runAction(
    'message.drop',
    el({ 'data-message-id': 'm1', 'data-folder': 'X', 'data-account-id': 'other' }),
  );
  assert.equal(controller.getModel().messageList.options.notice, 'crossAccount');
  assert.equal(controller.getModel().messageList.options.emptyFolder, false);
  await controller.showFolder('Trash');
  assert.equal(controller.getModel().messageList.options.emptyFolder, true);
  await controller.runAction('messageList.emptyFolder', el({}));
  await controller.runAction('message.confirmDelete', el({}));
  assert.equal(agent.folders.get('acc\u0000Trash')!.length, 0);
});

test('moves made by the reading pane are offered for undo by the list, and taken back', async () => {
  const agent = scriptedAgent({ acc: { INBOX: numbered(3), ...emptyFolders } });
  const { controller } = setup(agent);
  await controller.load();
  // A batch that changed nothing shows no banner.
  controller.offerUndo({ kind: 'trash', moves: [], copies: [], flags: {}, pins: {} });
  assert.equal(controller.getModel().undoAction, null);
  // The pane's sweep moved two messages to the trash itself, then hands over what moved.
  await agent.call('moveMessages', {
    accountId: 'acc',
    messageIds: ['m1', 'm3'],
    destFolder: 'Trash',
  });
  await controller.refreshMessages();
  controller.offerUndo({
    kind: 'trash',
    moves: ['<m1@test>', '<m3@test>'].map((messageId) => ({
      accountId: 'acc',
      messageId,
      from: 'INBOX',
      to: 'Trash',
    })),
    copies: [],
    flags: {},
    pins: {},
  });
  assert.deepEqual(controller.getModel().undoAction, {
    kind: 'trash',
    count: 2,
    pending: false,
    error: false,
  });
  await controller.runAction('messageList.undo', el({}));
  assert.equal(controller.getModel().undoAction, null);
  assert.equal(agent.folders.get('acc\u0000Trash')!.length, 0);
  // Back in the inbox under new ids, as a server gives them.
  assert.deepEqual(
    agent.folders
      .get('acc\u0000INBOX')!
      .map((m) => m.messageId)
      .sort(),
    ['<m1@test>', '<m2@test>', '<m3@test>'],
  );
  assert.equal(controller.getModel().messageList.items.length, 3);
});
