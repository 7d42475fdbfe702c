import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { PassThrough } from 'node:stream';
import {
  makeTestCA,
  startDovecot,
  tempDir,
  writeMaildir,
  type RunningDovecot,
  type TestCA,
} from '@voldrane/testkit';
import { AccountOpenings } from '../catalogue/accounts-opening.ts';
import { agentEvents } from '../catalogue/events.ts';
import { createAgentRpcServer } from '../catalogue/server.ts';
import { createMemoryStoresFactory } from '../stores/account-files.ts';
import { MemorySecretStore } from '../stores/secrets.ts';
import { MailSessionManager } from './manager.ts';
import type { FolderRecord } from '../folders/folder-tree.ts';
import { MessageTransport } from '../messages/message-transport.ts';
import { HAS_BODY } from '../stores/offline.ts';

const INBOX_MESSAGES = 1_200;
const PROJECT_MESSAGES = 40;

let ca: TestCA;
let home: { path: string; remove: () => void };
let dovecot: RunningDovecot | null = null;
let ports: { imapPort: number; imapsPort: number };
let certFile: string;
let keyFile: string;
const users = [
  { user: 'martin', password: 'secret-martin' },
  { user: 'dupont', password: 'secret-dupont' },
];

/** A folder of `count` reports one minute apart; one in three is read. */
function maildir(user: string, folder: string, count: number, subject: string): void {
  const base = Date.UTC(2026, 0, 1);
  writeMaildir(home.path, user, folder, count, (i) => {
    const date = new Date(base + i * 60_000).toUTCString().replace('GMT', '+0000');
    return {
      flags: i % 3 === 0 ? 'S' : '',
      source: `From: Dr Lemoine <lemoine@example.org>\r\nTo: martin@example.org\r\nSubject: ${subject} ${i}\r\nDate: ${date}\r\nMessage-ID: <${subject.replace(/\W/g, '')}-${i}@example.org>\r\n\r\nCompte rendu ${i}.\r\n`,
    };
  });
}

async function startServer(): Promise<RunningDovecot> {
  dovecot = await startDovecot({
    certFile,
    keyFile,
    users,
    sharing: true,
    homeRoot: home.path,
    ports,
  });
  ports = { imapPort: dovecot.imapPort, imapsPort: dovecot.imapsPort };
  return dovecot;
}

// A refused login makes the server slow down later logins from this address,
// and while the client waits nothing else holds the test's event loop.
let keepAlive: NodeJS.Timeout;

before(async () => {
  keepAlive = setInterval(() => {}, 1_000);
  ca = makeTestCA();
  ({ certFile, keyFile } = ca.issue('imap', ['IP:127.0.0.1']));
  home = tempDir('voldrane-mail-home-');
  maildir('martin', '', INBOX_MESSAGES, 'Bilan');
  maildir('martin', 'Projets.2026', PROJECT_MESSAGES, 'Projet');
  maildir('martin', 'Brouillons', 0, '');
  maildir('martin', 'Vide', 0, '');
  maildir('dupont', 'Partage', 3, 'Partage');
  const server = await startServer();
  await server.doveadm([
    'acl',
    'set',
    '-u',
    'dupont',
    'Partage',
    'user=martin',
    'lookup',
    'read',
    'write-seen',
    'insert',
  ]);
});

after(async () => {
  clearInterval(keepAlive);
  await dovecot?.stop();
  home?.remove();
  ca?.remove();
});

function harness() {
  const secrets = new MemorySecretStore();
  const notices: { event: string; payload: Record<string, unknown> }[] = [];
  const logs: string[] = [];
  const manager = new MailSessionManager({
    stores: createMemoryStoresFactory(),
    events: agentEvents((event, payload) =>
      notices.push({ event, payload: payload as Record<string, unknown> }),
    ),
    openings: new AccountOpenings(),
    log: (line) => logs.push(line),
    imap: { secrets, anchors: { igcSante: [ca.cert] } },
  });
  const params = (accountId: string, password = 'secret-martin') => ({
    accountId,
    fromAddress: 'martin@example.org',
    endpoints: {
      imapHost: '127.0.0.1',
      imapPort: ports.imapsPort,
      smtpHost: '127.0.0.1',
      smtpPort: 1,
    },
    tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
    username: 'martin',
    passwordSecretRef: secrets.set(password),
  });
  /** Resolves with the first notice matching, among those already raised or to come. */
  const next = async (
    match: (n: { event: string; payload: Record<string, unknown> }) => boolean,
    from = 0,
    timeoutMs = 60_000,
  ) => {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const found = notices.slice(from).find(match);
      if (found) return found;
      if (Date.now() > deadline)
        throw new Error(`no such event; seen ${JSON.stringify(notices.slice(-5))}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  };
  return { manager, notices, logs, params, next, secrets };
}

const firstSyncDone =
  (accountId: string) => (n: { event: string; payload: Record<string, unknown> }) =>
    n.event === 'first-sync' &&
    n.payload.accountId === accountId &&
    (n.payload.status as { state: string }).state === 'done';

test('an added account opens, synchronises and lists its folders with roles, namespaces, rights', async () => {
  const h = harness();
  try {
    const answer = await h.manager.addAccount(h.params('martin'));
    assert.deepEqual(answer, { accountId: 'martin', online: true });
    const done = await h.next(firstSyncDone('martin'));
    const status = done.payload.status as Record<string, number>;
    assert.equal(status.messagesReceived, INBOX_MESSAGES + PROJECT_MESSAGES + 3);
    assert.equal(status.foldersDone, status.foldersTotal);
    assert.ok(
      h.logs.some((l) => /^\[premiere-synchro\] boîte 1 : done, \d+\/\d+ dossiers, \d+ s$/.test(l)),
    );
    const session = h.manager.session('martin');
    const inbox = session.inbox()!;
    assert.equal(session.cache.messageCount(inbox.id), INBOX_MESSAGES);
    const lines: string[] = [];
    const list = new MessageTransport(session, (l) => lines.push(l)).listMessages('INBOX');
    assert.equal(list.length, INBOX_MESSAGES);
    assert.match(
      lines[0]!,
      /^\[liste\] 1200 résumés, ~\d+ Ko : destinataires \d+ %, références \d+ %, aperçu \d+ %, pièces jointes \d+ %, signaux \d+ %, autres \d+ %$/,
    );
    assert.deepEqual(Object.keys(h.manager.firstSyncStatuses()), ['martin']);

    const byPath = new Map(session.tree.list().map((f: FolderRecord) => [f.path, f]));
    assert.equal(byPath.get('INBOX')!.specialUse, 'inbox');
    assert.equal(byPath.get('Sent')!.specialUse, 'sent');
    assert.equal(byPath.get('Brouillons')!.specialUse, 'drafts');
    assert.equal(byPath.get('Projets')!.selectable, false);
    assert.equal(byPath.get('Projets.2026')!.parentPath, 'Projets');
    const shared = byPath.get('shared.dupont.Partage')!;
    assert.equal(shared.namespace, 'otherUsers');
    assert.equal(shared.rights?.raw, 'lrsi');
    assert.deepEqual(
      [shared.rights?.canRead, shared.rights?.canInsert, shared.rights?.canSetFlags],
      [true, true, false],
    );
    assert.equal(byPath.get('INBOX')!.rights, null);
  } finally {
    await h.manager.closeAll();
  }
});

test('a server restart: the loss is reported, checkMail reconnects and the cache stays', async () => {
  const h = harness();
  try {
    await h.manager.addAccount(h.params('restart'));
    await h.next(firstSyncDone('restart'));
    // A screen opened after the connection asks for the state it missed.
    assert.deepEqual(h.manager.accountStatuses(), { restart: { online: true } });
    const mark = h.notices.length;
    const stoppedAt = Date.now();
    await dovecot!.stop();
    dovecot = null;
    await h.next(
      (n) =>
        n.event === 'account-status' &&
        n.payload.accountId === 'restart' &&
        n.payload.online === false,
      mark,
    );
    assert.ok(h.logs.some((l) => l.includes('connexion perdue pour le compte "restart"')));
    // Offline, retried on its own: the time of the next try is told.
    const { nextRetryAt, ...offline } = h.manager.accountStatuses().restart!;
    assert.deepEqual(offline, { online: false });
    assert.ok(Date.parse(nextRetryAt!) > stoppedAt, nextRetryAt);
    const session = h.manager.session('restart');
    assert.equal(session.connected, false);
    assert.equal(session.cache.messageCount(session.inbox()!.id), INBOX_MESSAGES);
    await assert.rejects(
      import('../folders/folder-actions.ts').then((m) => m.createFolder(session, 'X', null)),
      { name: 'AccountOfflineError' },
    );

    await startServer();
    assert.equal(await session.checkMail(), true);
    await h.next(
      (n) =>
        n.event === 'account-status' &&
        n.payload.accountId === 'restart' &&
        n.payload.online === true,
      mark,
    );

    // Reopening with a cached inbox answers at once and connects behind.
    const again = await h.manager.addAccount(h.params('restart'));
    assert.deepEqual(again, { accountId: 'restart', online: true });
  } finally {
    await h.manager.closeAll();
  }
});

test('work offline: no cache fails the open, a cache opens without the network', async () => {
  const h = harness();
  try {
    await h.manager.addAccount(h.params('hors'));
    await h.next(firstSyncDone('hors'));
    const mark = h.notices.length;
    assert.deepEqual(await h.manager.setWorkOffline(true), { offline: true });
    assert.ok(
      h.notices.slice(mark).some((n) => n.event === 'account-status' && n.payload.online === false),
    );
    await assert.rejects(h.manager.addAccount(h.params('jamais')), {
      name: 'WorkOfflineWithoutCacheError',
      message:
        'Compte "jamais" jamais synchronisé : rien à afficher tant que « Travailler hors connexion » est actif.',
    });
    const reopened = await h.manager.addAccount(h.params('hors'));
    assert.equal(reopened.online, false);
    assert.ok(h.manager.session('hors').tree.get('INBOX'));
    await h.manager.setWorkOffline(false);
    assert.equal(h.manager.session('hors').connected, true);
  } finally {
    await h.manager.closeAll();
  }
});

test('folder operations: create, refusals, delete into the trash, deposit, watch', async () => {
  const h = harness();
  const actions = await import('../folders/folder-actions.ts');
  try {
    await h.manager.addAccount(h.params('dossiers'));
    await h.next(firstSyncDone('dossiers'));
    const session = h.manager.session('dossiers');

    const created = await actions.createFolder(session, 'Correspondance', null);
    assert.deepEqual(created, { path: 'Correspondance' });
    assert.deepEqual(await actions.createFolder(session, 'Correspondance', null), created);
    const child = await actions.createFolder(session, 'Cardio', 'Correspondance');
    assert.equal(child.path, 'Correspondance.Cardio');
    await assert.rejects(actions.createFolder(session, 'a.b', null), {
      message: 'Nom de dossier invalide.',
    });
    await assert.rejects(
      actions.renameFolder(session, 'Correspondance', 'X', 'Correspondance.Cardio'),
      {
        message: 'Emplacement de dossier invalide.',
      },
    );
    await assert.rejects(actions.deleteFolder(session, 'Trash'), {
      name: 'SpecialFolderProtectedError',
    });
    await assert.rejects(actions.setFolderSubscription(session, 'INBOX', false), {
      name: 'InboxSubscriptionRequiredError',
    });

    const renamed = await actions.renameFolder(session, 'Correspondance', 'Courriers', undefined);
    assert.deepEqual(renamed, { path: 'Courriers' });
    assert.ok(session.tree.get('Courriers.Cardio'));

    // An mbox of three messages as one entry fails; single messages go in.
    const one = (s: string) =>
      Buffer.from(`Subject: ${s}\r\nFrom: a@example.org\r\n\r\ncorps\r\n`).toString('base64');
    const mbox = Buffer.from(
      'From a Mon Jan  1 00:00:00 2026\nSubject: 1\n\nx\nFrom a Mon Jan  1 00:00:00 2026\nSubject: 2\n\ny\nFrom a Mon Jan  1 00:00:00 2026\nSubject: 3\n\nz\n',
    ).toString('base64');
    const deposit = await actions.depositMessages(
      session,
      'Courriers.Cardio',
      actions.depositEntries([
        { dataBase64: one('a') },
        { dataBase64: one('b'), seen: true },
        { dataBase64: mbox },
      ]),
    );
    assert.deepEqual(deposit, { deposited: 2, failed: 1 });
    const cardio = session.tree.get('Courriers.Cardio')!;
    assert.equal(session.cache.messageCount(cardio.id), 2);

    // Deleting a folder with messages moves them to the trash first.
    const trash = session.tree.getBySpecialUse('trash')!;
    const trashBefore = session.cache.messageCount(trash.id);
    await actions.deleteFolder(session, 'Courriers');
    assert.equal(session.tree.get('Courriers'), undefined);
    assert.equal(session.tree.get('Courriers.Cardio'), undefined);
    assert.equal(session.cache.messageCount(trash.id), trashBefore + 2);

    // A watched folder reports a delivered message.
    // Messages cached by a folder's first synchronisation are not announced one by one.
    const firstSyncAdded = h.notices.some(
      (n) =>
        n.event === 'mail-change' && (n.payload.event as { type: string }).type === 'message-added',
    );
    assert.equal(firstSyncAdded, false);
    const { subscriptionId } = h.manager.subscribe('dossiers', 'Vide');
    assert.match(subscriptionId, /^sub-\d+$/);
    const mark = h.notices.length;
    await new Promise((r) => setTimeout(r, 500));
    await session.connection!.appendMessage!('Vide', Buffer.from('Subject: nouveau\r\n\r\nx\r\n'));
    const change = await h.next((n) => n.event === 'mail-change', mark);
    assert.deepEqual(change.payload, {
      subscriptionId,
      event: { type: 'messages-changed', accountId: 'dossiers', folder: 'Vide' },
    });
    const added = await h.next(
      (n) =>
        n.event === 'mail-change' && (n.payload.event as { type: string }).type === 'message-added',
      mark,
    );
    const event = added.payload.event as {
      folder: string;
      message: { subject: string; folder: string };
    };
    assert.deepEqual(
      [event.folder, event.message.subject, event.message.folder],
      ['Vide', 'nouveau', 'Vide'],
    );
    // New mail gets its body ahead, for reading offline.
    const vide = session.tree.get('Vide')!;
    for (let i = 0; i < 200; i++) {
      const row = session.cache.db.get<{ b: number }>(
        `SELECT ${HAS_BODY} AS b FROM messages WHERE folder_id = ?`,
        vide.id,
      );
      if (row?.b) break;
      await new Promise((r) => setTimeout(r, 50));
    }
    assert.equal(
      session.cache.db.get<{ b: number }>(
        `SELECT ${HAS_BODY} AS b FROM messages WHERE folder_id = ?`,
        vide.id,
      )?.b,
      1,
    );
    h.manager.unsubscribe(subscriptionId);
    assert.throws(() => h.manager.unsubscribe(subscriptionId), {
      name: 'UnknownAgentSubscriptionError',
      message: `Abonnement agent inconnu ou déjà résilié : "${subscriptionId}".`,
    });
  } finally {
    await h.manager.closeAll();
  }
});

test('through the agent: addAccount, then listFolders waits for the open and answers the tree', async () => {
  const input = new PassThrough();
  const output = new PassThrough();
  const replies = new Map<
    number,
    { result?: unknown; error?: { kind: string; message: string; details?: unknown } }
  >();
  output.on('data', (d: Buffer) => {
    for (const line of d.toString().trim().split('\n')) {
      const reply = JSON.parse(line);
      if (typeof reply.id === 'number') replies.set(reply.id, reply);
    }
  });
  const pemDir = tempDir();
  const pem = join(pemDir.path, 'ca.pem');
  writeFileSync(pem, ca.cert);
  process.env.VOLDRANE_IGC_SANTE_PEM = pem;
  const agent = await createAgentRpcServer(input, output, { log: () => {} });
  delete process.env.VOLDRANE_IGC_SANTE_PEM;
  const call = async (id: number, method: string, params: unknown) => {
    input.write(`${JSON.stringify({ id, method, params })}\n`);
    for (let i = 0; i < 1_200 && !replies.has(id); i++) await new Promise((r) => setTimeout(r, 50));
    return replies.get(id);
  };
  try {
    const secret = (await call(1, 'setSecret', { value: 'secret-martin' }))?.result as {
      ref: string;
    };
    const params = {
      accountId: 'agent',
      fromAddress: 'martin@example.org',
      endpoints: {
        imapHost: '127.0.0.1',
        imapPort: ports.imapsPort,
        smtpHost: '127.0.0.1',
        smtpPort: 1,
      },
      tls: { mode: 'implicit-tls', trustAnchors: 'igc-sante' },
      username: 'martin',
      passwordSecretRef: secret.ref,
    };
    input.write(`${JSON.stringify({ id: 2, method: 'addAccount', params })}\n`);
    const folders = await call(3, 'listFolders', { accountId: 'agent' });
    assert.deepEqual(replies.get(2)?.result, { accountId: 'agent', online: true });
    assert.ok(
      (folders?.result as FolderRecord[]).some(
        (f) => f.path === 'INBOX' && f.specialUse === 'inbox',
      ),
    );
    const missing = await call(4, 'listFolders', { accountId: 'personne' });
    assert.equal(missing?.error?.message, 'Compte agent inconnu ou non connecté : "personne".');
    const noCredentials = await call(5, 'addAccount', {
      ...params,
      accountId: 'sans',
      passwordSecretRef: undefined,
    });
    assert.equal(
      noCredentials?.error?.message,
      'Identifiants manquants : mot de passe ou connexion OAuth requis.',
    );
    // A wrong password is told in French, not in the mail library's words.
    const { ref: wrong } = (await call(8, 'setSecret', { value: 'faux' }))?.result as {
      ref: string;
    };
    const refused = await call(9, 'addAccount', {
      ...params,
      accountId: 'faux',
      passwordSecretRef: wrong,
    });
    assert.deepEqual(refused?.error, {
      kind: 'auth-failed',
      message:
        'Ouverture du compte "faux" impossible : identifiant ou mot de passe refusé par le serveur.',
      details: { accountId: 'faux' },
    });
    // A POP3 account opens over its local mailbox, whatever its relay then meets.
    const pop3 = await call(6, 'addAccount', { ...params, accountId: 'pop', protocol: 'pop3' });
    assert.deepEqual(pop3?.result, { accountId: 'pop', online: true });
    assert.deepEqual((await call(7, 'removeAccount', { accountId: 'agent' }))?.result, undefined);
  } finally {
    await agent.closeAccounts();
    await agent.close();
    pemDir.remove();
  }
});

test('wrong credentials fail the open; on a connected session checkMail answers online', async () => {
  const h = harness();
  try {
    await assert.rejects(h.manager.addAccount(h.params('refus', 'faux')), (e: Error) => {
      assert.equal(e.name, 'AccountOpenError');
      assert.equal((e as { kind?: string }).kind, 'auth-failed');
      assert.equal(
        e.message,
        'Ouverture du compte "refus" impossible : identifiant ou mot de passe refusé par le serveur.',
      );
      // The server's own answer stays with it for the logs.
      const cause = e.cause as { message?: string; responseText?: string };
      return /auth|Authentication|LOGIN/i.test(`${cause.message} ${cause.responseText ?? ''}`);
    });
    assert.throws(() => h.manager.session('refus'), {
      name: 'UnknownAgentAccountError',
      message: 'Compte agent inconnu ou non connecté : "refus".',
    });
    await h.manager.addAccount(h.params('check'));
    await h.next(firstSyncDone('check'));
    assert.equal(await h.manager.session('check').checkMail(), true);
  } finally {
    await h.manager.closeAll();
  }
});
