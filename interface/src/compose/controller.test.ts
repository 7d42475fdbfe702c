// The editor's controller over an agent kept in memory: what the entry
// points open, the identity swap, the mailto Bcc, and "send and archive"
// with an undo delay archiving only when the send task runs.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createAgentCaller } from '../host/agent-caller.ts';
import { createAgentClient } from '../host/agent-client.ts';
import type { ShellBridge } from '../host/shell-bridge.ts';
import { en } from '../i18n/en/index.ts';
import { fr } from '../i18n/fr/index.ts';
import { FRENCH_LOCALE, text, type MailLocale } from '../mail/texts.ts';
import type { ComposeAccount } from './accounts.ts';
import {
  createComposeController,
  LIVE_TIPS_MS,
  SEND_TIPS_MS,
  withoutBcc,
  type ComposeAgent,
} from './controller.ts';
import { createScheduledSendRunner } from './scheduled-send.ts';
import { draftsService, type ProductivityTask, type TaskStore } from './tasks.ts';

const accounts: ComposeAccount[] = [
  {
    id: 'cab',
    email: 'martin@cabinet.test',
    displayName: 'Cabinet',
    identity: {
      signature: 'Dr Martin',
      autoBcc: ['archives@cabinet.test'],
      aliases: [{ address: 'accueil@cabinet.test', name: 'Accueil' }],
    },
    exchange: false,
    mssante: false,
  },
  {
    id: 'hop',
    email: 'h.martin@hopital.test',
    displayName: 'Hôpital',
    identity: { signature: 'Service de cardiologie', autoCc: ['secretariat@hopital.test'] },
    exchange: true,
    mssante: false,
  },
];

function fakeAgent() {
  const calls: string[] = [];
  const drafts = new Map<string, unknown>();
  const agent = {
    getMessage: async () => ({
      folder: 'INBOX',
      from: 'Dr Lemoine <lemoine@example.org>',
      to: ['Accueil <accueil@cabinet.test>'],
      cc: [],
      subject: 'Question',
      messageId: '<q@example.org>',
      references: [],
      inReplyTo: null,
      date: '2026-12-10T09:00:00Z',
      text: 'Bonjour ?',
      html: null,
      attachments: [],
    }),
    sendMessage: async (p: { message: { subject: string } }) => {
      calls.push(`send ${p.message.subject}`);
      return { messageId: '<x@y>' };
    },
    listPendingActions: async () => [],
    discardPendingAction: async () => undefined,
    smtpSizeLimit: async () => null,
    recipientMailTips: async () => null,
    listFolders: async () => [{ path: 'Archives', name: 'Archives', specialUse: 'archive' }],
    moveMessage: async (p: { messageId: string; destFolder: string }) =>
      void calls.push(`move ${p.messageId} ${p.destFolder}`),
    deleteMessage: async () => undefined,
    templateList: async () => [],
    templateSave: async () => undefined,
    templateRemove: async () => undefined,
    draftList: async () => [...drafts.values()],
    draftSave: async (p: { draft: { id: string } }) => void drafts.set(p.draft.id, p.draft),
    draftRemove: async (p: { id: string }) => void drafts.delete(p.id),
  };
  return { agent: agent as unknown as ComposeAgent & Parameters<typeof draftsService>[0], calls };
}

function memoryStore(): TaskStore {
  const tasks = new Map<string, ProductivityTask>();
  return {
    schedule: async (t) => void tasks.set(t.id, JSON.parse(JSON.stringify(t))),
    list: async () => [...tasks.values()],
    get: async (id) => tasks.get(id) ?? null,
    cancel: async (id) => void tasks.delete(id),
  };
}

/** The agent's error values a method answers with, as they come over the wire. */
type Failures = Record<string, { kind: string; message: string }>;

function setup(undoSendSeconds: number, locale: MailLocale = FRENCH_LOCALE, failures?: Failures) {
  const fake = fakeAgent();
  const { calls } = fake;
  // With failures, every call goes through the real caller, the way the page makes it.
  const agent = failures
    ? (createAgentClient(
        createAgentCaller({
          invoke: async (_command, args) => {
            const { method, params } = args as { method: string; params: unknown };
            if (failures[method]) throw failures[method];
            const body = (fake.agent as unknown as Record<string, (p: unknown) => unknown>)[method];
            return body!(params);
          },
          listen: async () => () => undefined,
          currentWindow: () => null,
          currentWebview: () => null,
        } satisfies ShellBridge),
      ) as unknown as typeof fake.agent)
    : fake.agent;
  let controller: ReturnType<typeof createComposeController>;
  const runner = createScheduledSendRunner({
    t: (key, params) => text(locale, key, params),
    store: memoryStore(),
    requireAccount: () => undefined,
    sendCopy: (a, c) => controller.sendCopy(a, c),
    encode: async () => [],
    onSent: (task) =>
      controller.afterSent(
        task.payload.archive
          ? { accountId: 'cab', messageId: task.payload.archive.messageId }
          : null,
        null,
      ),
  });
  controller = createComposeController({
    agent,
    drafts: draftsService(agent),
    runner,
    accounts: () => accounts,
    shownAccountId: () => 'cab',
    settings: () => ({
      undoSendSeconds,
      warnExternalRecipients: false,
      attachmentReminder: false,
      attachmentReminderKeywords: '',
    }),
    locale: () => locale,
  });
  return { controller, runner, calls, agent };
}

test('a reply to an alias is sent from the alias; another account swaps signature and automatic copies', async () => {
  const { controller } = setup(0);
  assert.equal(await controller.reply('cab', 'm1'), true);
  assert.equal(controller.newMessage(), false, 'one message at a time');
  let f = controller.getModel().compose!.fields;
  assert.equal(f.fromAddress, 'accueil@cabinet.test');
  assert.equal(f.bcc, 'archives@cabinet.test');
  assert.match(f.bodyHtml, /^<br><br>--<br>Dr Martin<br><br><p>Le /);
  await controller.handleAction('fromAccount', (n) => (n === 'value' ? 'hop|' : null), null);
  f = controller.getModel().compose!.fields;
  assert.deepEqual(
    [f.accountId, f.fromAddress, f.cc, f.bcc],
    ['hop', '', 'secretariat@hopital.test', ''],
  );
  assert.match(f.bodyHtml, /^<br><br>--<br>Service de cardiologie<br><br><p>Le /);
  assert.doesNotMatch(f.bodyHtml, /Dr Martin/);
  assert.equal(controller.getModel().compose!.canRequestVotes, true);
});

test('a mailto link with a Bcc opens the editor with the Bcc shown, joined to the automatic one', () => {
  const { controller } = setup(0);
  const opened = controller.composeMailto({
    to: ['roux@example.org'],
    cc: [],
    bcc: ['copie@example.org', 'ARCHIVES@cabinet.test'],
    subject: 'Rendez-vous',
    body: 'Bonjour <docteur>',
    inReplyTo: '',
    hiddenRecipients: false,
  });
  assert.equal(opened, true);
  const c = controller.getModel().compose!;
  assert.equal(c.listShown, true);
  assert.equal(c.fields.bcc, 'copie@example.org, ARCHIVES@cabinet.test');
  assert.match(c.fields.bodyHtml, /^Bonjour &lt;docteur&gt;<br><br>--<br>Dr Martin$/);
});

test('send and archive with an undo delay archives when the task runs, and not at all once undone', async () => {
  for (const undone of [false, true]) {
    const { controller, runner, calls } = setup(5);
    await controller.reply('cab', 'm1');
    await controller.handleAction('send-and-archive', () => null, null);
    assert.deepEqual(calls, [], 'nothing at scheduling');
    const undo = controller.getModel().undo!;
    if (undone) {
      await controller.handleAction('undo-send', () => null, null);
      assert.equal(controller.getModel().compose?.fields.subject, 'Re: Question');
    }
    // As if the delay had passed.
    const [entry] = await runner.list();
    if (entry) entry.task.dueAt = new Date(0).toISOString();
    await runner.runDue();
    assert.deepEqual(calls, undone ? [] : ['send Re: Question', 'move m1 Archives']);
    assert.equal(undo.taskId.startsWith('send_'), true);
  }
});

test('after the undo delay the notice says the message went, or that it failed, never that it is programmed', async () => {
  for (const serverUp of [true, false]) {
    const { controller, runner, agent } = setup(5);
    if (!serverUp)
      (agent as { sendMessage: unknown }).sendMessage = async () => {
        throw new Error('Serveur d’envoi injoignable.');
      };
    await controller.reply('cab', 'm1');
    await controller.handleAction('send', () => null, null);
    assert.ok(controller.getModel().undo, 'the undo banner shows during the delay');
    assert.equal(controller.getModel().sendNotice, '', 'nothing is programmed yet');
    const [entry] = await runner.list();
    entry!.task.dueAt = new Date(0).toISOString();
    await runner.runDue();
    // The runner's change reaches the lists through its subscription.
    const told = () =>
      controller.getModel().sendNotice !== '' || controller.getModel().refused.length;
    for (let i = 0; i < 10 && !told(); i++) await new Promise((r) => setImmediate(r));
    const model = controller.getModel();
    assert.equal(model.sendNotice, serverUp ? 'sent' : '');
    assert.deepEqual(
      model.refused.map((r) => [r.subject, r.text]),
      serverUp ? [] : [['Re: Question', 'Serveur d’envoi injoignable.']],
    );
  }
});

test('a recipient the server refuses with 550 is told refused, in the user’s language around the code, until read', async () => {
  const catalogues = { fr, en } as const;
  for (const language of ['fr', 'en'] as const) {
    const locale: MailLocale = { language, t: (key) => catalogues[language][key] ?? key };
    const { controller, runner, agent } = setup(5, locale);
    // What the agent lists after the server's 550: the send's failure, its kind and code.
    let pending: Record<string, unknown>[] = [];
    const fake = agent as unknown as Record<string, unknown>;
    fake.sendMessage = async () => {
      pending = [
        {
          id: 'act-1',
          kind: 'send',
          createdAt: '2026-12-14T09:00:00Z',
          attempts: 1,
          subject: 'Re: Question',
          lastError: 'RecipientsRefused: inconnu@hopital.test',
          errorKind: 'send-refused',
          errorDetails: {
            code: 550,
            status: '5.1.1',
            step: 'recipient',
            recipients: 'inconnu@hopital.test',
          },
        },
      ];
      return { messageId: '<x@y>' };
    };
    fake.listPendingActions = async () => pending;
    fake.discardPendingAction = async () => void (pending = []);
    await controller.reply('cab', 'm1');
    await controller.handleAction('send', () => null, null);
    const [entry] = await runner.list();
    entry!.task.dueAt = new Date(0).toISOString();
    await runner.runDue();
    for (let i = 0; i < 10 && !controller.getModel().refused.length; i++)
      await new Promise((r) => setImmediate(r));
    const model = controller.getModel();
    assert.equal(model.sendNotice, '', `${language}: never “programmed”`);
    assert.deepEqual(
      model.refused.map((r) => r.text),
      [
        language === 'fr'
          ? "550 5.1.1 : destinataire refusé par le serveur (inconnu@hopital.test). Le message n'est pas parti : corrigez l'adresse, puis envoyez-le de nouveau."
          : '550 5.1.1: recipient refused by the server (inconnu@hopital.test). The message was not sent: correct the address, then send it again.',
      ],
    );
    assert.equal(pending.length, 0, 'the refused copy leaves the outbox: it will not go later');
    // Still listed with its reason once the notice is closed; told again only if it fails anew.
    const taskId = model.refused[0]!.taskId;
    await controller.handleAction(
      'refusal.dismiss',
      (n) => (n === 'data-task-id' ? taskId : null),
      null,
    );
    assert.deepEqual(controller.getModel().refused, []);
    await controller.load();
    assert.deepEqual(controller.getModel().refused, []);
    assert.match(controller.getModel().scheduledSends[0]!.error!, /^550 5\.1\.1/);
    // Taken back into the editor to correct the address.
    await controller.handleAction(
      'scheduled.cancel',
      (n) => (n === 'data-task-id' ? taskId : null),
      null,
    );
    assert.equal(controller.getModel().compose?.fields.subject, 'Re: Question');
    assert.deepEqual(controller.getModel().scheduledSends, []);
  }
});

test('forward as attachment drops the Bcc lines and their continuations', () => {
  const raw =
    'From: a@x\r\nBcc: secret@x,\r\n  other@x\r\nSubject: S\r\nbcc:last@x\r\n\r\nBcc: in the body\r\n';
  const out = new TextDecoder().decode(withoutBcc(new TextEncoder().encode(raw)));
  assert.equal(out, 'From: a@x\r\nSubject: S\r\n\r\nBcc: in the body\r\n');
});

test('mail tips of an Exchange account show while writing and stop a send until confirmed', async () => {
  const { controller, calls, agent } = setup(0);
  let asked = 0;
  (agent as { recipientMailTips: unknown }).recipientMailTips = async (p: {
    accountId: string;
    recipients: string[];
  }) => {
    asked++;
    calls.push(`tips ${p.accountId} ${p.recipients.join(' ')}`);
    return [
      { address: 'Absent@Hopital.test', automaticReply: 'En congés\n jusqu’au 2 janvier' },
      { address: 'x@example.org', maxMessageSize: 10 },
      { address: 'y@example.org', maxMessageSize: 50_000_000 },
    ];
  };
  controller.newMessage();
  const form = (values: Record<string, string>) => (name: string) => values[name] ?? null;
  const fields = {
    to: 'Absent@Hopital.test, x@example.org',
    subject: 'Bilan',
    bodyHtml: 'Bonjour',
  };
  // The IMAP account is never asked.
  await controller.handleAction('compose.input', () => null, form(fields));
  await new Promise((r) => setTimeout(r, LIVE_TIPS_MS + 100));
  assert.equal(asked, 0);
  await controller.handleAction('fromAccount', (n) => (n === 'value' ? 'hop|' : null), null);
  await controller.handleAction('compose.input', () => null, form(fields));
  assert.deepEqual(controller.getModel().compose!.mailTips, [], 'asked only after a moment');
  await new Promise((r) => setTimeout(r, LIVE_TIPS_MS + 100));
  const expected = [
    {
      address: 'absent@hopital.test',
      kind: 'automaticReply',
      reply: 'En congés jusqu’au 2 janvier',
    },
    { address: 'x@example.org', kind: 'maxMessageSize', limit: 10 },
  ];
  assert.deepEqual(controller.getModel().compose!.mailTips, expected);
  // The same recipients are not asked again.
  await controller.handleAction(
    'compose.input',
    () => null,
    form({ ...fields, subject: 'Bilan 2' }),
  );
  await new Promise((r) => setTimeout(r, LIVE_TIPS_MS + 100));
  assert.equal(asked, 1);

  await controller.handleAction('send', () => null, null);
  const c = controller.getModel().compose!;
  assert.deepEqual(c.warnings, [{ token: 'mail-tips', notices: expected }]);
  assert.equal(calls.filter((x) => x.startsWith('send')).length, 0);
  await controller.handleAction('send', (n) => (n === 'data-confirm' ? 'mail-tips' : null), null);
  assert.equal(controller.getModel().compose, null);
  assert.deepEqual(calls.slice(-1), ['send Bilan 2']);
  assert.equal(asked, 2, 'asked before the first send, not once confirmed');
});

test('a send does not wait more than three seconds for the mail tips', async () => {
  const { controller, calls, agent } = setup(0);
  (agent as { recipientMailTips: unknown }).recipientMailTips = () => new Promise(() => {});
  controller.newMessage();
  await controller.handleAction('fromAccount', (n) => (n === 'value' ? 'hop|' : null), null);
  const values: Record<string, string> = { to: 'x@example.org', subject: 'Bilan', bodyHtml: 'ok' };
  const started = Date.now();
  await controller.handleAction(
    'send',
    () => null,
    (name) => values[name] ?? null,
  );
  assert.ok(Date.now() - started >= SEND_TIPS_MS - 50);
  assert.deepEqual(calls, ['send Bilan']);
});

test('a send waits for a save of the same draft already under way instead of saving it twice', async () => {
  const { controller, calls, agent } = setup(0);
  const target = agent as unknown as { draftSave(p: unknown): Promise<void> };
  const save = target.draftSave;
  let saves = 0;
  target.draftSave = async (p) => {
    saves++;
    // A large attachment takes its time to reach the agent.
    await new Promise((r) => setTimeout(r, 50));
    await save(p);
  };
  controller.newMessage();
  const values: Record<string, string> = {
    to: 'x@example.org',
    subject: 'Imagerie',
    bodyHtml: 'ok',
  };
  await controller.handleAction(
    'compose.input',
    () => null,
    (name) => values[name] ?? null,
  );
  await controller.addFiles([
    { name: 'irm.bin', type: 'application/octet-stream', bytes: async () => new Uint8Array(9) },
  ]);
  const saving = controller.handleAction('save-draft', () => null, null);
  await controller.handleAction('send', () => null, null);
  await saving;
  assert.equal(saves, 1);
  assert.deepEqual(calls, ['send Imagerie']);
  // Sent: the stored draft went.
  assert.deepEqual(await agent.draftList({}), []);
});

test('a copy that fails while the draft is being saved leaves the draft stored and the editor open', async () => {
  const { controller, agent } = setup(0);
  const target = agent as unknown as {
    draftSave(p: unknown): Promise<void>;
    sendMessage(p: unknown): Promise<unknown>;
  };
  const save = target.draftSave;
  target.draftSave = async (p) => {
    await new Promise((r) => setTimeout(r, 50));
    await save(p);
  };
  target.sendMessage = async () => {
    throw new Error('Adresse d’expédition invalide.');
  };
  controller.newMessage();
  const values: Record<string, string> = { to: 'x@example.org', subject: 'Bilan', bodyHtml: 'ok' };
  await controller.handleAction(
    'send',
    () => null,
    (name) => values[name] ?? null,
  );
  assert.equal(controller.getModel().compose?.errorMessage, 'Adresse d’expédition invalide.');
  const stored = (await agent.draftList({})) as { fields: { subject: string } }[];
  assert.deepEqual(
    stored.map((d) => d.fields.subject),
    ['Bilan'],
  );
});

/**
 * Holds the agent's draft saves until `release`: `saving` settles when the first one reaches
 * the agent.
 */
function holdDraftSaves(agent: unknown): { saving: Promise<void>; release: () => void } {
  const target = agent as { draftSave(p: unknown): Promise<void> };
  const save = target.draftSave;
  let release = () => {};
  const held = new Promise<void>((resolve) => (release = resolve));
  let reached = () => {};
  const saving = new Promise<void>((resolve) => (reached = resolve));
  target.draftSave = async (p) => {
    reached();
    await held;
    await save(p);
  };
  return { saving, release };
}

test('a draft deleted while a save of it is under way is not kept', async () => {
  const { controller, agent } = setup(0);
  // The save reaches the agent only after the user deleted the draft.
  const { saving, release } = holdDraftSaves(agent);
  controller.newMessage();
  const values: Record<string, string> = { subject: 'Résultats', bodyHtml: 'confidentiel' };
  await controller.handleAction(
    'compose.input',
    () => null,
    (name) => values[name] ?? null,
  );
  const saved = controller.handleAction('save-draft', () => null, null);
  await saving;
  const deleted = controller.handleAction('compose.discard', () => null, null);
  release();
  await Promise.all([saved, deleted]);
  assert.equal(controller.getModel().compose, null);
  assert.deepEqual(await agent.draftList({}), []);
});

test('before the window closes the editor keeps what it holds, and nothing for a message left untouched', async () => {
  const cases: {
    name: string;
    /** What happened to the message before the close. */
    before: (
      controller: ReturnType<typeof setup>['controller'],
      target: { draftSave(p: unknown): Promise<void> },
    ) => Promise<(() => void) | void>;
    kept: string[];
  }[] = [
    {
      name: 'a save under way when the close comes',
      before: async (controller, target) => {
        const { saving, release } = holdDraftSaves(target);
        await type(controller, 'Bilan');
        void controller.handleAction('save-draft', () => null, null);
        await saving;
        return release;
      },
      kept: ['Bilan'],
    },
    {
      name: 'a save the agent refused a moment before',
      before: async (controller, target) => {
        const save = target.draftSave;
        target.draftSave = async () => {
          target.draftSave = save;
          throw new Error('agent occupé');
        };
        await type(controller, 'Bilan');
        await controller.handleAction('save-draft', () => null, null);
      },
      kept: ['Bilan'],
    },
    {
      name: 'text typed since the last save',
      before: async (controller) => {
        await type(controller, 'Bilan');
        await controller.handleAction('save-draft', () => null, null);
        await type(controller, 'Bilan complet');
      },
      kept: ['Bilan complet'],
    },
    { name: 'a new message left untouched', before: async () => undefined, kept: [] },
  ];
  const type = (controller: ReturnType<typeof setup>['controller'], subject: string) =>
    controller.handleAction(
      'compose.input',
      () => null,
      (name) => ({ subject, bodyHtml: 'Résultats joints.' })[name] ?? null,
    );
  for (const c of cases) {
    const { controller, agent } = setup(0);
    controller.newMessage();
    const release = await c.before(
      controller,
      agent as unknown as { draftSave(p: unknown): Promise<void> },
    );
    // What the drafts hold at the moment the close may go on.
    const kept = controller
      .flushDraft()
      .then(async () =>
        ((await agent.draftList({})) as { fields: { subject: string } }[]).map(
          (d) => d.fields.subject,
        ),
      );
    // The page has its turn before a held save reaches the agent.
    await new Promise((resolve) => setImmediate(resolve));
    release?.();
    assert.deepEqual(await kept, c.kept, c.name);
  }
});

test('a reply typed in the editor sends its quoted original marked "> " in the text part', async () => {
  const { controller, agent } = setup(0);
  const sent: { text?: string; html?: string }[] = [];
  (agent as unknown as { sendMessage(p: unknown): Promise<unknown> }).sendMessage = async (p) => {
    sent.push((p as { message: { text?: string; html?: string } }).message);
    return { messageId: '<x@y>' };
  };
  await controller.reply('cab', 'm1');
  const quoted = controller.getModel().compose!.fields.bodyHtml;
  const values: Record<string, string> = { bodyHtml: `<p>Oui, mardi.</p>${quoted}` };
  await controller.handleAction(
    'send',
    () => null,
    (name) => values[name] ?? null,
  );
  assert.equal(sent.length, 1);
  const lines = sent[0]!.text!.split('\n');
  assert.equal(lines[0], 'Oui, mardi.');
  assert.ok(lines.includes('> Bonjour ?'), sent[0]!.text);
  assert.ok(!lines.includes('Bonjour ?'), sent[0]!.text);
});

test('a copy whose server was down stays in the outbox: the editor closes, and it is told sent only once it left', async () => {
  const { controller, agent } = setup(0);
  const target = agent as unknown as {
    listPendingActions(p: unknown): Promise<unknown[]>;
    discardPendingAction(p: unknown): Promise<void>;
  };
  let queued: unknown[] = [];
  const discarded: unknown[] = [];
  (agent as unknown as { sendMessage(p: unknown): Promise<unknown> }).sendMessage = async () => {
    queued = [
      {
        id: 'a1',
        kind: 'send',
        createdAt: '',
        attempts: 1,
        lastError: "Serveur d'envoi injoignable",
        waitingForServer: true,
      },
    ];
    return { messageId: '<x@y>' };
  };
  target.listPendingActions = async () => queued;
  target.discardPendingAction = async (p) => void discarded.push(p);
  controller.newMessage();
  const values: Record<string, string> = { to: 'x@example.org', subject: 'Bilan', bodyHtml: 'ok' };
  await controller.handleAction(
    'send',
    () => null,
    (name) => values[name] ?? null,
  );
  assert.equal(controller.getModel().compose, null);
  assert.equal(controller.getModel().sendNotice, '', 'the outbox says it waits; nothing says sent');
  assert.deepEqual(discarded, []);
  await controller.outboxChanged('cab');
  assert.equal(controller.getModel().sendNotice, '', 'still in the outbox');
  queued = [];
  await controller.outboxChanged('cab');
  assert.equal(controller.getModel().sendNotice, 'sent');
});

test('a waiting message the user abandoned is never told sent', async () => {
  const { controller, agent } = setup(0);
  let queued: unknown[] = [];
  const target = agent as unknown as {
    sendMessage(p: unknown): Promise<unknown>;
    listPendingActions(p: unknown): Promise<unknown[]>;
  };
  target.sendMessage = async () => {
    queued = [{ id: 'a1', kind: 'send', attempts: 1, lastError: 'x', waitingForServer: true }];
    return { messageId: '<x@y>' };
  };
  target.listPendingActions = async () => queued;
  controller.newMessage();
  const values: Record<string, string> = { to: 'x@example.org', subject: 'Bilan', bodyHtml: 'ok' };
  await controller.handleAction(
    'send',
    () => null,
    (name) => values[name] ?? null,
  );
  controller.forgetWaitingSend('a1');
  queued = [];
  await controller.outboxChanged('cab');
  assert.equal(controller.getModel().sendNotice, '');
});

test('in the English interface a failed save or send shows the text of its kind, or the general text and the agent’s own words', async () => {
  const english: MailLocale = { language: 'en', t: (key) => en[key] ?? key };
  const refused = 'Envoi refusé par le serveur SMTP : 550 boîte pleine.';
  const cases: [string, string, number, Failures, string][] = [
    [
      'a save that timed out',
      'save-draft',
      0,
      { draftSave: { kind: 'agent-timeout', message: "L'agent local n'a pas répondu à temps." } },
      'The local mail service did not answer in time.',
    ],
    [
      'a send the agent failed without a kind',
      'send',
      0,
      { sendMessage: { kind: 'internal', message: refused } },
      `The local mail service ran into an error. ${refused}`,
    ],
    // Refused for a full disk, the message stays: in the editor, or among the scheduled sends.
    [
      'a send refused for a full disk',
      'send',
      0,
      { sendMessage: { kind: 'disk-full', message: 'database or disk is full' } },
      'Disk full: free up space on the disk (empty the trash, delete large files), then try again.',
    ],
    [
      'a send refused for a full disk behind its undo delay',
      'send',
      5,
      { sendMessage: { kind: 'disk-full', message: 'database or disk is full' } },
      'Disk full: free up space on the disk (empty the trash, delete large files), then try again.',
    ],
    [
      'a send left waiting behind its undo delay',
      'send',
      5,
      { sendMessage: { kind: 'agent-stopped', message: "L'agent local s'est arrêté." } },
      'The local mail service has stopped.',
    ],
  ];
  for (const [name, action, undoSeconds, failures, shown] of cases) {
    const { controller, runner } = setup(undoSeconds, english, failures);
    controller.newMessage();
    const values: Record<string, string> = {
      to: 'x@example.org',
      subject: 'Bilan',
      bodyHtml: 'ok',
    };
    await controller.handleAction(
      action,
      () => null,
      (field) => values[field] ?? null,
    );
    if (action === 'save-draft') {
      // A refused save shows beside the draft, which stays in the editor.
      assert.equal(
        controller.getModel().compose?.draftRefusal,
        `Draft not saved; the message stays open here. ${shown}`,
        name,
      );
      continue;
    }
    if (undoSeconds === 0) {
      assert.equal(controller.getModel().compose?.errorMessage, shown, name);
      continue;
    }
    const [entry] = await runner.list();
    entry!.task.dueAt = new Date(0).toISOString();
    await runner.runDue();
    assert.equal((await runner.list())[0]?.error, shown, name);
  }
});

test('a draft refused for a full disk stays in the editor with the refusal beside it, in the user’s language, until a save goes through', async () => {
  const english: MailLocale = { language: 'en', t: (key) => en[key] ?? key };
  const full = {
    kind: 'disk-full',
    message: 'disque plein : « drafts.sqlite » ne peut plus être écrit',
  };
  const french: MailLocale = { language: 'fr', t: (key) => fr[key] ?? key };
  const cases: [MailLocale, RegExp][] = [
    [
      french,
      /^Brouillon non enregistré, le message reste ouvert ici\. Disque plein : libérez de l’espace/,
    ],
    [
      english,
      /^Draft not saved; the message stays open here\. Disk full: free up space on the disk/,
    ],
  ];
  for (const [locale, refusal] of cases) {
    const failures: Failures = { draftSave: full };
    const { controller, agent } = setup(0, locale, failures);
    controller.newMessage();
    const typed = (bodyHtml: string) => (name: string) =>
      ({ to: 'x@example.org', subject: 'Bilan', bodyHtml })[name] ?? null;
    await controller.handleAction('compose.input', () => null, typed('Premier jet'));
    await controller.flushDraft();
    let c = controller.getModel().compose!;
    assert.match(c.draftRefusal, refusal, locale.language);
    assert.equal(c.fields.bodyHtml, 'Premier jet', 'the text stays in the editor');
    assert.deepEqual(await agent.draftList({}), [], 'nothing was kept');
    // Space was freed: the next save goes through and the refusal leaves.
    delete failures.draftSave;
    await controller.handleAction('compose.input', () => null, typed('Premier jet, suite'));
    await controller.flushDraft();
    c = controller.getModel().compose!;
    assert.equal(c.draftRefusal, '', locale.language);
    const kept = (await agent.draftList({})) as { fields: { bodyHtml?: string } }[];
    assert.equal(kept[0]?.fields.bodyHtml, 'Premier jet, suite');
  }
});
