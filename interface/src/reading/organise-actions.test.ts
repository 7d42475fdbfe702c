import assert from 'node:assert/strict';
import { test } from 'node:test';
import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { createAgentClient } from '../host/agent-client.ts';
import { MAX_PINNED_IDS } from '@voldrane/contract/search-criteria';
import { MAX_SCREENER_DECISIONS, MAX_VIP } from '../mail/sorting-lists.ts';
import { readingPane as englishPane } from '../i18n/en/reading-pane.ts';
import { createReadingPaneController, type OpenTarget, type PaneErrorTexts } from './controller.ts';
import type { ListedMessage } from './organise.ts';
import type { UndoBatch } from '../message-list/undo.ts';

type Call = { method: string; params: any };

const FOLDERS = [
  { path: 'INBOX', specialUse: 'inbox' },
  { path: 'Trash', specialUse: 'trash' },
];

function setup(
  options: {
    settings?: SettingsRecord;
    exchange?: boolean;
    fail?: string;
    failWrites?: boolean;
  } = {},
) {
  const calls: Call[] = [];
  let settings: SettingsRecord = structuredClone(options.settings ?? {});
  let writes = 0;
  const message = {
    id: 'm2',
    folder: 'INBOX',
    from: ['Lettre <info@reseau.example>'],
    subject: 'Re: Programme',
    text: 'Suite',
    seen: true,
    messageId: '<b@reseau.example>',
    inReplyTo: '<a@reseau.example>',
    references: ['<root@reseau.example>', '<a@reseau.example>'],
    tags: [],
    voting: { options: ['Oui', 'Non'] },
  };
  const listed: ListedMessage[] = [
    {
      place: { accountId: 'a1', messageId: 'm1' },
      summary: {
        id: 'm1',
        folder: 'INBOX',
        from: 'info@reseau.example',
        messageId: '<a@reseau.example>',
        seen: false,
        flagged: true,
      },
    },
    {
      place: { accountId: 'a1', messageId: 'm2' },
      summary: {
        id: 'm2',
        folder: 'INBOX',
        from: 'Lettre <info@reseau.example>',
        messageId: '<b@reseau.example>',
        inReplyTo: '<a@reseau.example>',
        references: ['<root@reseau.example>', '<a@reseau.example>'],
        seen: true,
      },
    },
    {
      place: { accountId: 'a1', messageId: 'm9' },
      summary: { id: 'm9', folder: 'INBOX', from: 'autre@ailleurs.example', seen: true },
    },
  ];
  const agent = createAgentClient(async (method, params: any) => {
    calls.push({ method, params });
    if (method === options.fail) throw new Error(`${method} refusé`);
    if (method === 'getMessage')
      return params.messageId === 'm1'
        ? { ...message, id: 'm1', text: 'Rendez-vous jeudi à 9 h.' }
        : { ...message, text: 'Suite\n\n> Rendez-vous jeudi à 9 h.' };
    if (method === 'setInboxFocusOverride') return { applied: true };
    return null;
  });
  let listChanges = 0;
  const undoable: UndoBatch[] = [];
  const reading = createReadingPaneController({
    agent,
    settings: {
      getSettings: async () => structuredClone(settings),
      updateSettings: async (partial) => {
        writes += 1;
        if (options.failWrites) throw new Error('réglages refusés');
        // A slow store: the queued writer must still keep both of two quick writes.
        await new Promise((r) => setTimeout(r, 5));
        for (const [name, values] of Object.entries(partial))
          settings[name] = { ...(settings[name] ?? {}), ...(values as object) };
        return settings;
      },
    },
    hooks: {},
    conversation: () => listed.slice(0, 2),
    listed: () => listed,
    onListChanged: () => (listChanges += 1),
    onUndoable: (batch) => undoable.push(batch),
    now: () => new Date(2026, 5, 10, 9),
  });
  const target: OpenTarget = {
    rowId: 'row-1',
    accountId: 'a1',
    messageId: 'm2',
    accountAddress: 'cabinet@morvan.example',
    folders: FOLDERS,
    exchange: options.exchange === true,
  };
  const el = (attributes: Record<string, string> = {}, fields: Record<string, string> = {}) => ({
    getAttribute: (name: string) =>
      name === 'data-message-id' ? 'row-1' : (attributes[name] ?? null),
    getFormFieldValue: (name: string) => fields[name] ?? null,
  });
  const state = () => {
    const pane = reading.getModel();
    assert.ok(pane && 'model' in pane);
    return pane.options;
  };
  return {
    reading,
    calls,
    target,
    el,
    state,
    settings: () => settings,
    writes: () => writes,
    listChanges: () => listChanges,
    undoable,
  };
}

test('pin, mute and VIP write their settings lists one after the other, and the list recomputes', async () => {
  const s = setup({ settings: { sorting: { pinnedMessages: ['<old@x>'] } } });
  await s.reading.open(s.target);
  // Three quick clicks: none of the writes may lose another's change.
  await Promise.all([
    s.reading.runAction('message.togglePin', s.el()),
    s.reading.runAction('message.toggleMute', s.el()),
    s.reading.runAction('message.toggleVip', s.el()),
  ]);
  const sorting = s.settings().sorting as any;
  assert.deepEqual(sorting.pinnedMessages, ['<old@x>', '<a@reseau.example>', '<b@reseau.example>']);
  assert.deepEqual(sorting.vipSenders, ['info@reseau.example']);
  assert.deepEqual((s.settings().conversations as any).muted, [
    '<a@reseau.example>',
    '<b@reseau.example>',
    '<root@reseau.example>',
  ]);
  assert.equal(s.listChanges(), 3);
  assert.deepEqual(
    {
      pinned: s.state().organise.pinned,
      muted: s.state().organise.muted,
      vip: s.state().organise.vip,
    },
    { pinned: true, muted: true, vip: true },
  );
  // Muting marked the conversation's unread message read.
  assert.ok(
    s.calls.some(
      (c) => c.method === 'setMessageFlags' && c.params.messageId === 'm1' && c.params.flags.seen,
    ),
  );
  await s.reading.runAction('message.togglePin', s.el());
  assert.deepEqual((s.settings().sorting as any).pinnedMessages, ['<old@x>']);
  assert.equal(s.state().organise.pinned, false);
});

test('a refused settings write shows its error and leaves the state as it was', async () => {
  const s = setup({ failWrites: true });
  await s.reading.open(s.target);
  await s.reading.runAction('message.toggleVip', s.el());
  assert.match(s.state().errors.vip ?? '', /réglages refusés/);
  assert.equal(s.state().organise.vip, false);
  await s.reading.runAction('message.screenerDecide', s.el({ 'data-destination': 'nowhere' }));
  assert.match(s.state().errors.screener ?? '', /Destination inconnue/);
  assert.equal(s.state().organise.screener, null);
  assert.deepEqual(s.settings(), {});
});

test('tags are toggled on the open message only, among the known tags', async () => {
  const s = setup({
    settings: { tags: { custom: [{ keyword: 'Urgent', name: 'Urgent', color: 'red' }] } },
  });
  await s.reading.open(s.target);
  await s.reading.runAction('message.toggleTag', s.el({ 'data-tag': 'Urgent' }));
  await s.reading.runAction('message.toggleTag', s.el({ 'data-tag': '$label1' }));
  await s.reading.runAction('message.toggleTag', s.el({ 'data-tag': 'Inconnu' }));
  assert.deepEqual(s.state().message.tags, ['Urgent', '$label1']);
  await s.reading.runAction('message.clearTags', s.el());
  const flags = s.calls.filter((c) => c.method === 'setMessageFlags').map((c) => c.params.flags);
  assert.deepEqual(flags, [
    { tags: { Urgent: true } },
    { tags: { $label1: true } },
    { tags: { Urgent: false, $label1: false } },
  ]);
  assert.deepEqual(s.state().message.tags, []);
});

test('follow-up dates apply to the message and its flagged conversation, on Exchange only', async () => {
  const imap = setup();
  await imap.reading.open(imap.target);
  await imap.reading.runAction('message.setFlagDue', imap.el({ 'data-preset': 'thisWeek' }));
  assert.equal(imap.calls.filter((c) => c.method === 'setMessageFlags').length, 0);

  const s = setup({
    exchange: true,
    settings: { notifications: { flagDueReminderMinutes: 8 * 60 } },
  });
  await s.reading.open(s.target);
  await s.reading.runAction('message.setFlagDue', s.el({ 'data-preset': 'thisWeek' }));
  const set = s.calls.filter((c) => c.method === 'setMessageFlags');
  assert.deepEqual(
    set.map((c) => [c.params.messageId, c.params.flags]),
    ['m2', 'm1'].map((id) => [
      id,
      {
        flagged: true,
        flagDue: '2026-06-12',
        flagReminder: new Date(2026, 5, 12, 8).toISOString(),
      },
    ]),
  );
  assert.equal(s.state().organise.flagDue, '2026-06-12');
  await s.reading.runAction(
    'message.setFlagDueDate',
    s.el({}, { flagDueDate: 'demain', flagStartDate: '', flagReminder: '' }),
  );
  assert.match(s.state().errors.flagDue ?? '', /Échéance invalide/);
});

test('a sweep asks first, then moves the sender’s messages of this folder to the trash in one batch', async () => {
  const s = setup();
  await s.reading.open(s.target);
  assert.equal(s.state().organise.sweep.count, 2);
  await s.reading.runAction('message.sweep', s.el());
  assert.equal(s.state().organise.sweep.asking, true);
  assert.equal(s.calls.filter((c) => c.method === 'moveMessages').length, 0);
  await s.reading.runAction('message.confirmSweep', s.el());
  assert.deepEqual(s.calls.find((c) => c.method === 'moveMessages')?.params, {
    accountId: 'a1',
    messageIds: ['m1', 'm2'],
    destFolder: 'Trash',
  });
  assert.deepEqual(s.state().organise.sweep, { count: 2, asking: false, done: true });
});

test('a sweep and a conversation clean-up hand their moves to the list’s undo', async (t) => {
  const cases = [
    {
      name: 'sweep',
      run: ['message.sweep', 'message.confirmSweep'],
      settings: {},
      fail: undefined,
      expected: { kind: 'trash', to: 'Trash', ids: ['<a@reseau.example>', '<b@reseau.example>'] },
    },
    {
      name: 'clean-up to the archive',
      run: ['message.cleanUpConversation'],
      settings: {
        conversations: {
          cleanupDestination: 'archive',
          cleanupKeeps: { unread: false, flagged: false },
        },
      },
      fail: undefined,
      // The earlier message is quoted whole by the later one: only it goes.
      expected: { kind: 'archive', to: 'Archives', ids: ['<a@reseau.example>'] },
    },
    {
      name: 'refused sweep',
      run: ['message.sweep', 'message.confirmSweep'],
      settings: {},
      fail: 'moveMessages',
      expected: { kind: 'trash', to: 'Trash', ids: [] },
    },
  ];
  for (const c of cases)
    await t.test(c.name, async () => {
      const s = setup({ settings: c.settings as SettingsRecord, fail: c.fail });
      await s.reading.open({
        ...s.target,
        folders: [...FOLDERS, { path: 'Archives', specialUse: 'archive' }],
      });
      for (const action of c.run) await s.reading.runAction(action, s.el());
      assert.equal(s.undoable.length, 1);
      const [batch] = s.undoable;
      assert.equal(batch!.kind, c.expected.kind);
      assert.deepEqual(
        batch!.moves,
        c.expected.ids.map((messageId) => ({
          accountId: 'a1',
          messageId,
          from: 'INBOX',
          to: c.expected.to,
        })),
      );
    });
});

test('the screener decision files the sender, and a category can be chosen then cleared', async () => {
  const s = setup({ settings: { sorting: { screener: true } } });
  await s.reading.open(s.target);
  assert.equal(s.state().organise.screener, 'undecided');
  await s.reading.runAction('message.screenerDecide', s.el({ 'data-destination': 'feed' }));
  assert.deepEqual((s.settings().sorting as any).screenerDecisions, {
    'info@reseau.example': 'feed',
  });
  assert.equal(s.state().organise.category, 'newsletters');
  await s.reading.runAction('message.setSenderCategory', s.el({ 'data-category': 'social' }));
  assert.deepEqual((s.settings().sorting as any).senderCategories, {
    'info@reseau.example': 'social',
  });
  await s.reading.runAction('message.setSenderCategory', s.el({ 'data-category': '' }));
  assert.deepEqual((s.settings().sorting as any).senderCategories, {});
  assert.equal(s.state().organise.category, null);
});

test('the focused inbox: moves on Exchange, stores a rule for the sender; says unavailable elsewhere', async () => {
  const imap = setup();
  await imap.reading.open(imap.target);
  await imap.reading.runAction('message.toggleInboxFocus', imap.el());
  assert.equal(imap.state().organise.focusOutcome, 'unavailable');

  const s = setup({ exchange: true });
  await s.reading.open(s.target);
  await s.reading.runAction('message.alwaysInboxFocus', s.el());
  assert.deepEqual(s.calls.find((c) => c.method === 'setInboxFocusOverride')?.params, {
    accountId: 'a1',
    sender: 'info@reseau.example',
    focus: 'other',
  });
  assert.deepEqual(
    s.calls
      .filter((c) => c.method === 'setMessageFlags')
      .map((c) => [c.params.messageId, c.params.flags.inboxFocus]),
    [
      ['m1', 'other'],
      ['m2', 'other'],
    ],
  );
  assert.equal(s.state().organise.focusOutcome, 'other');
});

test('a vote replies to the sender with the option as subject prefix and voting response', async () => {
  const s = setup();
  await s.reading.open(s.target);
  await s.reading.runAction('message.vote', s.el({ 'data-vote-index': '1' }));
  await s.reading.runAction('message.vote', s.el({ 'data-vote-index': '7' }));
  const sent = s.calls.filter((c) => c.method === 'sendMessage');
  assert.equal(sent.length, 1);
  assert.deepEqual(sent[0]!.params.message, {
    to: ['Lettre <info@reseau.example>'],
    subject: 'Non: Re: Programme',
    text: '',
    votingResponse: 'Non',
    inReplyTo: '<b@reseau.example>',
    references: ['<root@reseau.example>', '<a@reseau.example>', '<b@reseau.example>'],
  });
  assert.equal(s.state().organise.voted, 'Non');
});

test('a VIP sender gets no first-contact tip', async () => {
  const stranger = setup();
  await stranger.reading.open(stranger.target);
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(stranger.state().firstContact, true);
  const vip = setup({ settings: { sorting: { vipSenders: ['info@reseau.example'] } } });
  await vip.reading.open(vip.target);
  await new Promise((r) => setTimeout(r, 0));
  assert.equal(vip.state().firstContact, false);
  assert.equal(vip.state().organise.vip, true);
  assert.equal(vip.calls.filter((c) => c.method === 'searchMessages').length, 0);
});

test('the conversation tab lists the other messages; opening one keeps the row', async () => {
  const s = setup();
  await s.reading.open(s.target);
  assert.deepEqual(
    s.state().thread.map((m) => m.place.messageId),
    ['m1'],
  );
  await s.reading.runAction('message.openInThread', s.el({ 'data-thread-index': '0' }));
  assert.equal(s.state().place.messageId, 'm1');
  assert.equal(s.state().rowId, 'row-1');
  assert.deepEqual(
    s.state().thread.map((m) => m.place.messageId),
    ['m2'],
  );
});

test('the organising refusals read in the interface language', async () => {
  const english = (name: keyof PaneErrorTexts) =>
    englishPane[`readingPane.error.${name}` as keyof typeof englishPane];
  const texts = Object.fromEntries(
    (
      [
        'pinnedFull',
        'noConversationId',
        'dueInvalid',
        'trashMissing',
        'vipFull',
        'screenerFull',
      ] as const
    ).map((n) => [n, english(n)]),
  );
  const full = Array.from({ length: MAX_PINNED_IDS }, (_, i) => `<p${i}@x>`);
  const vips = Array.from({ length: MAX_VIP }, (_, i) => `medecin${i}@cabinet.example`);
  const decided = Object.fromEntries(
    Array.from({ length: MAX_SCREENER_DECISIONS }, (_, i) => [`expediteur${i}@x.example`, 'imbox']),
  );
  const cases: {
    settings: SettingsRecord;
    action: string;
    fields: Record<string, string>;
    error: string;
    text: string;
  }[] = [
    {
      settings: { sorting: { pinnedMessages: full } },
      action: 'message.togglePin',
      fields: {},
      error: 'pin',
      text: `The list of pinned messages is full (${MAX_PINNED_IDS}).`,
    },
    {
      settings: {},
      action: 'message.setFlagDueDate',
      fields: { flagDueDate: 'tomorrow', flagStartDate: '', flagReminder: '' },
      error: 'flagDue',
      text: 'Invalid due date: choose a day.',
    },
    {
      settings: { sorting: { vipSenders: vips } },
      action: 'message.toggleVip',
      fields: {},
      error: 'vip',
      text: `The VIP list is full (${MAX_VIP}).`,
    },
    {
      settings: { sorting: { screenerDecisions: decided } },
      action: 'message.screenerDecide',
      fields: {},
      error: 'screener',
      text: english('screenerFull'),
    },
  ];
  for (const c of cases) {
    const s = setup({ exchange: true, settings: c.settings });
    s.reading.setErrorTexts(texts as unknown as PaneErrorTexts);
    await s.reading.open(s.target);
    await s.reading.runAction(
      c.action,
      s.el(c.action === 'message.screenerDecide' ? { 'data-destination': 'feed' } : {}, c.fields),
    );
    assert.equal(s.state().errors[c.error], c.text, c.action);
  }
});
