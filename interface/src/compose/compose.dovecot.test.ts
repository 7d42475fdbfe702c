// The composer and its runners against the real agent, a Dovecot and the
// test kit's SMTP server: what leaves is read back with Python's `email`,
// the Sent copy with doveadm; send later survives a restart of the agent,
// undo send delivers nothing, snooze goes through "Reportés" and back, and
// a reply cancels a follow-up.

import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash, randomBytes } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  makeTestCA,
  startDovecot,
  startSmtpServer,
  tempDir,
  writeMaildir,
  type RunningDovecot,
  type RunningSmtpServer,
  type TestCA,
  keyedAgentEnv,
  startAgent,
  type AgentProcess,
  waitForNoConnection,
} from '@voldrane/testkit';
import { createAgentClient, type AgentClient } from '../host/agent-client.ts';
import { python } from '../mail/testing/python.ts';
import { FRENCH_LOCALE } from '../mail/texts.ts';
import { composeAccounts } from './accounts.ts';
import type { FormReader } from './controller.ts';
import { createComposeServices, type ComposeServices } from './services.ts';
import { agentTaskStore } from './tasks.ts';

const USER = { user: 'martin', password: 'pw-compose' };
const ACCOUNT = 'cabinet';
const ORIGINAL =
  'From: =?utf-8?q?Dr_Lemoine?= <lemoine@example.org>\r\n' +
  'To: Dr Martin <martin@cabinet.test>\r\nCc: roux@example.org\r\n' +
  'Subject: Bilan de Mme Durand\r\nDate: Thu, 10 Dec 2026 09:00:00 +0000\r\n' +
  'Message-ID: <bilan-1@example.org>\r\nReferences: <debut@example.org>\r\n' +
  'Content-Type: text/plain; charset=utf-8\r\n\r\nVoici le bilan.\r\n';

let ca: TestCA;
let home: { path: string; remove(): void };
let data: { path: string; remove(): void };
let dovecot: RunningDovecot;
let smtp: RunningSmtpServer;
const key = randomBytes(32).toString('hex');
let agentProcess: AgentProcess;
let agent: AgentClient;
let undoSeconds = 0;
const records = [
  {
    account: { id: ACCOUNT, type: 'imap', email: 'martin@cabinet.test', displayName: 'Cabinet' },
    identity: { color: '#3b6fd6', fromName: 'Dr Hélène Martin', signature: 'Dr H. Martin' },
    includeInUnifiedInbox: true,
    specialFolderOverrides: {},
    order: 0,
  },
];

async function openAgent(): Promise<void> {
  agentProcess = startAgent(keyedAgentEnv(data.path, ca));
  agentProcess.write(`${key}\n`);
  let id = 0;
  const call = async (method: string, params: unknown = {}) => {
    const mine = ++id;
    agentProcess.request(mine, method, params);
    const reply = await agentProcess.reply(mine, 60_000);
    if (reply.error) throw new Error((reply.error as { message: string }).message);
    return reply.result;
  };
  agent = createAgentClient(call);
  const { ref } = await agent.setSecret({ value: USER.password });
  await agent.addAccount({
    accountId: ACCOUNT,
    fromAddress: 'martin@cabinet.test',
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: dovecot.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: smtp.port,
    },
    tls: { mode: 'implicit-tls' },
    username: USER.user,
    passwordSecretRef: ref,
  });
}

async function closeAgent(): Promise<void> {
  agentProcess.endInput();
  await Promise.race([agentProcess.exited(), new Promise((r) => setTimeout(r, 5_000))]);
  agentProcess.kill();
}

function services(): ComposeServices {
  return createComposeServices({
    agent,
    accounts: () => composeAccounts(records),
    shownAccountId: () => ACCOUNT,
    settings: () => ({
      undoSendSeconds: undoSeconds,
      warnExternalRecipients: false,
      attachmentReminder: true,
      attachmentReminderKeywords: '',
    }),
    locale: () => FRENCH_LOCALE,
  });
}

const form =
  (fields: Record<string, string | boolean>): FormReader =>
  (name) =>
    fields[name] ?? null;
const none = () => null;

async function until<T>(
  probe: () => T | null | false | '' | Promise<T | null | false | ''>,
  what: string,
  ms = 60_000,
): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`délai dépassé : ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/**
 * The end of every send under way: no send task left in the agent's store (a
 * task leaves it once all its copies went, or when it is cancelled) and no
 * connection open on the SMTP server (what a client sent there is received).
 * A send that was left to go shows after this, never later.
 */
async function sendsSettled(): Promise<void> {
  await until(
    async () => !(await agentTaskStore(agent).list()).some((t) => t.payload.kind === 'send'),
    'la fin des tâches d’envoi',
  );
  await waitForNoConnection(smtp, 60_000);
}

/** The message as Python's email package reads it. */
function readWithPython(raw: Buffer) {
  return python<{
    from: string;
    to: string;
    cc: string | null;
    bcc: string | null;
    subject: string;
    inReplyTo: string | null;
    references: string | null;
    keys: string[];
    tree: string[];
    parts: { filename: string; type: string; sha256: string }[];
  }>(
    `
import sys, json, base64, hashlib, email
from email import policy
raw = base64.b64decode(json.load(sys.stdin))
m = email.message_from_bytes(raw, policy=policy.default)
parts = []
for p in m.iter_attachments():
    parts.append({"filename": p.get_filename(), "type": p.get_content_type(),
                  "sha256": hashlib.sha256(p.get_payload(decode=True)).hexdigest()})
print(json.dumps({
  "from": str(m["From"]), "to": str(m["To"]), "cc": m["Cc"] and str(m["Cc"]),
  "bcc": m["Bcc"] and str(m["Bcc"]), "subject": str(m["Subject"]),
  "inReplyTo": m["In-Reply-To"], "references": m["References"] and str(m["References"]),
  "keys": [k.lower() for k in m.keys()],
  "tree": [p.get_content_type() for p in m.walk()], "parts": parts}))
`,
    raw.toString('base64'),
  );
}

before(async () => {
  ca = makeTestCA();
  const cert = ca.issue('127.0.0.1', ['IP:127.0.0.1']);
  home = tempDir('voldrane-compose-home-');
  data = tempDir('voldrane-compose-agent-');
  writeMaildir(home.path, USER.user, '', 1, () => ({ source: ORIGINAL }));
  [dovecot, smtp] = await Promise.all([
    startDovecot({
      certFile: cert.certFile,
      keyFile: cert.keyFile,
      users: [USER],
      homeRoot: home.path,
    }),
    startSmtpServer({
      tls: 'implicit',
      certFile: cert.certFile,
      keyFile: cert.keyFile,
      users: { [USER.user]: USER.password },
      size: 1_000_000,
      refuse: ['inconnu@example.org'],
    }),
  ]);
  await openAgent();
});

after(async () => {
  if (agentProcess) await closeAgent();
  await Promise.all([dovecot?.stop(), smtp?.stop()]);
  home?.remove();
  data?.remove();
  ca?.remove();
});

const inboxMessage = async (): Promise<{ id: string; messageId: string }> => {
  await agent.syncOpenedFolder({ accountId: ACCOUNT, folder: 'INBOX' });
  const list = await agent.listMessages({ accountId: ACCOUNT, folder: 'INBOX', options: {} });
  const found = list.find((m) => m.messageId === '<bilan-1@example.org>');
  assert.ok(found, 'the original message in the inbox');
  return found as { id: string; messageId: string };
};

test(
  'a reply with an attachment and the signature leaves as written, threaded, with its Sent copy',
  { timeout: 120_000 },
  async () => {
    undoSeconds = 0;
    const { controller } = services();
    const original = await inboxMessage();
    assert.equal(await controller.reply(ACCOUNT, original.id), true);
    const opened = controller.getModel().compose!;
    assert.equal(opened.fields.to, 'Dr Lemoine <lemoine@example.org>');
    assert.match(opened.fields.bodyHtml, /Dr H\. Martin.*<blockquote/s);
    // A picked file with an accented name, its bytes kept to the byte.
    const pdf = randomBytes(40_000);
    await controller.addFiles([
      { name: 'compte-rendu échographie.pdf', type: 'application/pdf', bytes: async () => pdf },
    ]);
    await controller.handleAction(
      'compose.input',
      none,
      form({
        to: 'Dr Lemoine <lemoine@example.org>',
        cc: 'Zoé Müller <zoe@example.org>',
        bcc: 'archives@cabinet.test',
        subject: 'Re: Bilan de Mme Durand 🩺',
        bodyHtml: `<p>Merci, voici le compte rendu.</p>${opened.fields.bodyHtml}`,
      }),
    );
    await controller.handleAction('send', none, null);
    assert.equal(controller.getModel().compose, null, controller.getModel().compose?.errorMessage);
    assert.equal(controller.getModel().sendNotice, 'sent');
    const [received] = await until(
      () => (smtp.received().length === 1 ? smtp.received() : null),
      'envoi',
    );
    assert.deepEqual([...received!.to].sort(), [
      'archives@cabinet.test',
      'lemoine@example.org',
      'zoe@example.org',
    ]);
    const read = readWithPython(received!.raw);
    assert.equal(read.from, 'Dr Hélène Martin <martin@cabinet.test>');
    assert.equal(read.subject, 'Re: Bilan de Mme Durand 🩺');
    assert.equal(read.cc, 'Zoé Müller <zoe@example.org>');
    assert.equal(read.bcc, null);
    assert.ok(!read.keys.includes('bcc'));
    assert.equal(read.inReplyTo, '<bilan-1@example.org>');
    assert.equal(read.references, '<debut@example.org> <bilan-1@example.org>');
    assert.deepEqual(read.parts, [
      {
        filename: 'compte-rendu échographie.pdf',
        type: 'application/pdf',
        sha256: createHash('sha256').update(pdf).digest('hex'),
      },
    ]);
    assert.ok(
      read.tree.includes('text/html') && read.tree.includes('text/plain'),
      read.tree.join(),
    );
    // The copy in Sent on the server.
    const sent = await until(async () => {
      const out = await dovecot.doveadm(['fetch', '-u', USER.user, 'hdr', 'mailbox', 'Sent']);
      return /Bilan de Mme Durand/.test(out) || /Bilan_de_Mme_Durand/.test(out) ? out : '';
    }, 'la copie dans Envoyés');
    assert.match(sent, /In-Reply-To: <bilan-1@example\.org>/);
    assert.deepEqual(await agent.draftList({}), [], 'the draft goes once sent');
  },
);

test(
  'individual copies, a subject with CR LF, and a message above the server’s size',
  { timeout: 120_000 },
  async () => {
    undoSeconds = 0;
    const { controller } = services();
    const before = smtp.received().length;
    assert.equal(controller.newMessage(ACCOUNT), true);
    await controller.handleAction(
      'compose.input',
      none,
      form({
        to: 'Jean Dupont <jd@example.org>, paul@example.org',
        cc: 'Zoé Roux <zr@example.org>',
        bcc: 'archives@cabinet.test',
        subject: 'Convocation\r\nBcc: pirate@example.net',
        bodyHtml: '<p>Bonjour {{prénom}},</p>',
      }),
    );
    await controller.handleAction(
      'send',
      (n) => (n === 'data-recipients' ? 'individual' : null),
      null,
    );
    assert.equal(controller.getModel().compose, null, controller.getModel().compose?.errorMessage);
    const copies = await until(
      () => (smtp.received().length === before + 3 ? smtp.received().slice(before) : null),
      'trois copies',
    );
    assert.deepEqual(
      copies.map((c) => [...c.to].sort()),
      [['archives@cabinet.test', 'jd@example.org'], ['paul@example.org'], ['zr@example.org']],
    );
    for (const copy of copies) {
      const read = readWithPython(copy.raw);
      assert.equal(read.bcc, null);
      assert.ok(!copy.to.includes('pirate@example.net'));
      assert.ok(!/^bcc:/im.test(copy.raw.toString('latin1').split('\r\n\r\n')[0]!));
    }
    assert.match(copies[0]!.raw.toString('latin1'), /Bonjour Jean,/);
    assert.match(copies[2]!.raw.toString('latin1'), /Bonjour Zo/);

    // 2 MB of attachment against SIZE 1,000,000: refused before anything is sent.
    assert.equal(controller.newMessage(ACCOUNT), true);
    await controller.addFiles([
      { name: 'scanner.dcm', type: 'application/dicom', bytes: async () => randomBytes(2_000_000) },
    ]);
    await controller.handleAction(
      'compose.input',
      none,
      form({ to: 'jd@example.org', subject: 'Scanner' }),
    );
    await controller.handleAction('send', none, null);
    const left = controller.getModel().compose!;
    assert.match(
      left.errorMessage,
      /^Message trop volumineux pour le serveur d'envoi : au moins 2,[67] Mo, pour une limite de 1 Mo\./,
    );
    assert.equal(smtp.received().length, before + 3);
    await controller.handleAction('compose.discard', none, null);
  },
);

test(
  'undo within the delay sends nothing and returns the message to the editor',
  { timeout: 120_000 },
  async () => {
    undoSeconds = 5;
    const s = services();
    const stop = s.start();
    try {
      const before = smtp.received().length;
      s.controller.newMessage(ACCOUNT);
      await s.controller.handleAction(
        'compose.input',
        none,
        form({ to: 'jd@example.org', subject: 'À annuler', bodyHtml: '<p>Brouillon</p>' }),
      );
      await s.controller.handleAction('send', none, null);
      const undo = s.controller.getModel().undo;
      assert.ok(undo, 'the undo banner');
      await s.controller.handleAction('undo-send', none, null);
      const back = s.controller.getModel().compose;
      assert.equal(back?.fields.subject, 'À annuler');
      assert.equal(s.controller.getModel().undo, null);
      await sendsSettled();
      assert.equal(smtp.received().length, before);
      assert.equal((await s.runner.list()).length, 0);
      // Too late for a task that is gone.
      await s.controller.handleAction('compose.discard', none, null);
      await s.controller.handleAction(
        'scheduled.cancel',
        (n) => (n === 'data-task-id' ? undo.taskId : null),
        null,
      );
      assert.equal(s.controller.getModel().sendNotice, 'alreadySent');
    } finally {
      stop();
    }
  },
);

test(
  'send later 20 s ahead survives a restart of the agent and goes once, on time',
  { timeout: 180_000 },
  async () => {
    undoSeconds = 0;
    const first = services();
    const stopFirst = first.start();
    const before = smtp.received().length;
    first.controller.newMessage(ACCOUNT);
    await first.controller.handleAction(
      'compose.input',
      none,
      form({ to: 'jd@example.org', subject: 'Programmé', bodyHtml: '<p>Plus tard</p>' }),
    );
    const due = Date.now() + 20_000;
    const local = new Date(due - new Date(due).getTimezoneOffset() * 60_000)
      .toISOString()
      .slice(0, 19);
    await first.controller.handleAction('send-later', none, form({ sendLaterAt: local }));
    assert.equal(
      first.controller.getModel().compose,
      null,
      first.controller.getModel().compose?.errorMessage,
    );
    assert.equal((await first.runner.list()).length, 1);
    stopFirst();
    await closeAgent();

    await openAgent();
    const second = services();
    const stopSecond = second.start();
    try {
      await until(() => smtp.received().length > before, 'l’envoi programmé', 60_000);
      const lateBy = Date.now() - due;
      assert.ok(lateBy > -1_500 && lateBy < 8_000, `sent ${lateBy} ms after its time`);
      await sendsSettled();
      assert.equal(smtp.received().length, before + 1);
      assert.equal((await second.runner.list()).length, 0);
    } finally {
      stopSecond();
    }
  },
);

test(
  'snooze moves the message to "Reportés" and brings it back unread; a reply cancels a follow-up',
  { timeout: 120_000 },
  async () => {
    const s = services();
    const original = await inboxMessage();
    await agent.setMessageFlags({
      accountId: ACCOUNT,
      messageId: original.id,
      flags: { seen: true },
    });
    await s.snooze.snooze(
      {
        accountId: ACCOUNT,
        id: original.id,
        messageId: original.messageId,
        folder: 'INBOX',
        subject: 'Bilan',
        from: 'lemoine@example.org',
      },
      new Date(Date.now() + 2_000),
    );
    const boxes = await dovecot.doveadm(['mailbox', 'list', '-u', USER.user]);
    assert.ok(
      boxes
        .split('\n')
        .map((l) => l.trim())
        .includes('Reportés'),
      boxes,
    );
    const inSnooze = await dovecot.doveadm([
      'search',
      '-u',
      USER.user,
      'mailbox',
      'Reportés',
      'all',
    ]);
    assert.notEqual(inSnooze.trim(), '');
    await new Promise((r) => setTimeout(r, 2_100));
    await s.snooze.runDue();
    assert.deepEqual(await s.snooze.list(), []);
    const flags = await dovecot.doveadm([
      'fetch',
      '-u',
      USER.user,
      'flags',
      'mailbox',
      'INBOX',
      'header',
      'message-id',
      '<bilan-1@example.org>',
    ]);
    assert.match(flags, /flags:/);
    assert.doesNotMatch(flags, /\\Seen/);

    // A follow-up, then a reply deposited in the inbox: it goes without a word.
    const back = await inboxMessage();
    const announced: string[] = [];
    const reminders = createComposeServices({
      agent,
      accounts: () => composeAccounts(records),
      shownAccountId: () => ACCOUNT,
      settings: () => ({
        undoSendSeconds: 0,
        warnExternalRecipients: false,
        attachmentReminder: false,
        attachmentReminderKeywords: '',
      }),
      locale: () => FRENCH_LOCALE,
      onFollowUpsDue: (tasks) => announced.push(...tasks.map((t) => t.id)),
    });
    await reminders.entryPoints.followUp(
      {
        accountId: ACCOUNT,
        id: back.id,
        messageId: back.messageId,
        subject: 'Bilan',
        from: 'lemoine@example.org',
      },
      'laterToday',
    );
    const [task] = await reminders.followUps.list();
    assert.deepEqual(task?.payload.unlessReplied, {
      messageIdHeader: '<bilan-1@example.org>',
      folders: ['INBOX', 'Sent'],
    });
    // Due now, as if the time had come.
    await agent.productivitySchedule({ task: { ...task, dueAt: new Date().toISOString() } });
    writeFileSync(
      join(home.path, USER.user, 'Maildir', 'new', `${Date.now()}.reply.test`),
      'From: lemoine@example.org\r\nTo: martin@cabinet.test\r\nSubject: Re: Bilan\r\n' +
        'Message-ID: <reponse@example.org>\r\nIn-Reply-To: <bilan-1@example.org>\r\n\r\nBien reçu.\r\n',
    );
    await reminders.followUps.runDue();
    assert.deepEqual(announced, []);
    assert.deepEqual(await reminders.followUps.list(), []);
  },
);

test(
  'drafts: an untouched reply leaves none, typing saves one after the pause, a refused send keeps it',
  { timeout: 120_000 },
  async () => {
    undoSeconds = 0;
    const { controller } = services();
    const original = await inboxMessage();
    await controller.reply(ACCOUNT, original.id);
    await controller.handleAction('compose.close', none, null);
    assert.equal(controller.getModel().compose, null);
    assert.deepEqual(await agent.draftList({}), []);

    controller.newMessage(ACCOUNT);
    await controller.handleAction(
      'compose.input',
      none,
      form({ to: 'inconnu@example.org', subject: 'Ordonnance', bodyHtml: '<p>Texte</p>' }),
    );
    assert.deepEqual(await agent.draftList({}), [], 'nothing before the pause');
    const saved = await until(
      async () => ((await agent.draftList({})) as { fields: { subject: string } }[])[0],
      'le brouillon enregistré',
      5_000,
    );
    assert.equal(saved?.fields.subject, 'Ordonnance');
    const before = smtp.received().length;
    await controller.handleAction('send', none, null);
    const still = controller.getModel().compose;
    assert.ok(still, 'the editor stays open');
    assert.match(still.errorMessage, /inconnu@example\.org/);
    assert.equal(smtp.received().length, before);
    assert.equal((await agent.draftList({})).length, 1, 'the draft is kept');
    assert.deepEqual(await agent.listPendingActions({ accountId: ACCOUNT }), [], 'nor sent later');
    await controller.handleAction('compose.discard', none, null);
    assert.deepEqual(await agent.draftList({}), []);
  },
);
