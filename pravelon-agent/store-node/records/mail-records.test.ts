import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import type { RawMessage } from '@voldrane/pravelon-core';
import {
  Outbox,
  Accounts,
  Folders,
  Messages,
  Erasure,
  Threads,
  MailSearch,
  Summaries,
  AiJournal,
  Store,
  encryptedDriver,
  previewOf,
  EntityLinks,
  Kinds,
  Reviews,
  Validations,
  type MessageContent,
} from '../index.ts';

function fixture() {
  const dir = tempDir('pravelon-mail-');
  const store = Store.open({
    path: join(dir.path, 'pravelon.db'),
    encryption: { kind: 'driver', driver: encryptedDriver({ key: 'ef'.repeat(32) }) },
  });
  const accounts = new Accounts(store);
  const folders = new Folders(store);
  const messages = new Messages(store);
  const erasure = new Erasure(store);
  const threads = new Threads(store);
  const mailSearch = new MailSearch(store);
  const summaries = new Summaries(store);
  const aiJournal = new AiJournal(store);
  const account = accounts.upsertAccount({
    address: 'moi@cabinet.fr',
    label: 'Cabinet',
    protocol: 'imap',
    channel: 'mail',
  });
  const inbox = folders.upsertFolder({
    accountId: account.id,
    path: 'INBOX',
    name: 'Réception',
    role: 'inbox',
  });
  const archive = folders.upsertFolder({
    accountId: account.id,
    path: 'Archive',
    name: 'Archive',
    role: 'archive',
  });
  return {
    store,
    accounts,
    folders,
    messages,
    erasure,
    threads,
    mailSearch,
    summaries,
    aiJournal,
    account,
    inbox,
    archive,
    [Symbol.dispose]() {
      store.close();
      dir.remove();
    },
  };
}

let n = 0;
function raw(extra: Partial<RawMessage> = {}): RawMessage {
  n++;
  return {
    id: `<m${n}@exemple.fr>`,
    channel: 'mail',
    from: { name: 'Labo Ouest', address: 'labo@ouest.fr', kind: 'email' },
    to: [{ address: 'moi@cabinet.fr', kind: 'email' }],
    date: `2026-03-${String((n % 27) + 1).padStart(2, '0')}T08:00:00Z`,
    subject: `Résultats ${n}`,
    bodyText: 'Bonjour,\nGlycémie 1,42 g/L pour TESTE Alpha.\nCordialement',
    attachments: [],
    ...extra,
  };
}

test('re-fetching a (folder, UID) updates in place; another UID is another row; a moved message is re-attached', () => {
  using f = fixture();
  const first = f.messages.upsertMessage(raw({ id: '<same@x>' }), {
    folderId: f.inbox.id,
    uid: 7,
    flags: { seen: true, flagged: true },
  });
  const again = f.messages.upsertMessage(
    raw({ id: '<same@x>', to: [{ address: 'autre@x.fr', kind: 'email' }] }),
    { folderId: f.inbox.id, uid: 7, flags: { seen: true } },
  );
  assert.equal(again.id, first.id);
  assert.deepEqual(again.flags, {
    seen: true,
    flagged: false,
    answered: false,
    draft: false,
    deleted: false,
  });
  assert.deepEqual(
    again.to.map((p) => p.address),
    ['autre@x.fr'],
  );
  const other = f.messages.upsertMessage(raw({ id: '<same@x>' }), { folderId: f.inbox.id, uid: 8 });
  assert.notEqual(other.id, first.id);
  f.messages.move(first.id, f.archive.id);
  assert.equal(f.messages.message(first.id)?.uid, undefined);
  const refetched = f.messages.upsertMessage(raw({ id: '<same@x>' }), {
    folderId: f.archive.id,
    uid: 3,
  });
  assert.equal(refetched.id, first.id);
  assert.equal(refetched.uid, 3);
  // A forged Message-ID never overwrites a fetched message that has its own UID.
  const forged = f.messages.upsertMessage(raw({ id: '<same@x>', bodyText: 'forgé' }), {
    folderId: f.archive.id,
    uid: 4,
  });
  assert.notEqual(forged.id, first.id);
  assert.ok(f.messages.message(first.id)?.bodyText.includes('Glycémie'));
  assert.throws(() => f.messages.upsertMessage(raw(), { folderId: 'nope' }), {
    message: 'dossier inconnu : nope',
  });
});

test('a batch stores what storing each message alone stores, all or nothing', () => {
  using f = fixture();
  const list = [
    raw({ id: '<lot-1@x>' }),
    raw({ id: '<lot-2@x>', bodyText: 'Créatinine 80 µmol/L, à recontrôler.' }),
    // The same UID again within the batch: the row is updated in place.
    raw({ id: '<lot-1@x>', subject: 'Résultats corrigés' }),
    raw({ id: '<lot-3@x>', from: { address: 'Autre@Labo.fr', kind: 'email' } }),
  ];
  const uids = [1, 2, 1, 3];
  const threading = [{}, {}, {}, { inReplyTo: '<lot-2@x>' }];
  const alone = list.map((r, i) =>
    f.messages.upsertMessage(r, {
      folderId: f.archive.id,
      uid: uids[i]!,
      threading: threading[i]!,
      flags: { seen: i === 1 },
    }),
  );
  const keys = f.messages.upsertMessages(
    list.map((r, i) => ({
      raw: r,
      options: {
        folderId: f.inbox.id,
        uid: uids[i]!,
        threading: threading[i]!,
        flags: { seen: i === 1 },
      },
    })),
  );
  assert.equal(keys[2], keys[0], 'the second write of a UID updates the first');
  const comparable = (id: string) => {
    const { id: _id, folderId: _folder, threadId: _thread, ...rest } = f.messages.message(id)!;
    return rest;
  };
  for (const i of [0, 1, 3])
    assert.deepEqual(comparable(keys[i]!), comparable(alone[i]!.id), `message ${i}`);
  assert.equal(
    f.messages.message(keys[3]!)!.threadId,
    f.messages.message(keys[1]!)!.threadId,
    'a reply joins the thread of a message stored earlier in the same batch',
  );
  assert.deepEqual(
    f.mailSearch
      .search(f.account.id, 'recontrôler')
      .map((m) => m.messageId)
      .sort(),
    [keys[1]!, alone[1]!.id].sort(),
    'the full-text index has the batch',
  );
  const before = f.store.db.prepare('SELECT count(*) AS n FROM messages').get()?.['n'];
  assert.throws(
    () =>
      f.messages.upsertMessages([
        { raw: raw(), options: { folderId: f.inbox.id, uid: 9 } },
        { raw: raw(), options: { folderId: 'nope' } },
      ]),
    { message: 'dossier inconnu : nope' },
  );
  assert.equal(f.store.db.prepare('SELECT count(*) AS n FROM messages').get()?.['n'], before);
});

test('threads: a reply before its parent, merging, a hostile References header', () => {
  using f = fixture();
  const reply = f.messages.upsertMessage(raw({ id: '<reply@x>' }), {
    folderId: f.inbox.id,
    threading: { inReplyTo: '<root@x>', references: ['<root@x>'] },
  });
  assert.equal(reply.threadId, '<root@x>');
  const root = f.messages.upsertMessage(raw({ id: '<root@x>' }), { folderId: f.inbox.id });
  assert.equal(root.threadId, '<root@x>');
  const lone = f.messages.upsertMessage(raw({ id: '<lone@x>' }), { folderId: f.inbox.id });
  assert.equal(lone.threadId, '<lone@x>');
  const both = f.messages.upsertMessage(raw({ id: '<both@x>' }), {
    folderId: f.inbox.id,
    threading: { references: ['<root@x>', '<lone@x>'] },
  });
  assert.equal(both.threadId, '<root@x>');
  assert.equal(f.messages.message(lone.id)?.threadId, '<root@x>');
  const many = Array.from({ length: 5000 }, (_, i) => `<r${i}@x>`);
  const hostile = f.messages.upsertMessage(raw({ id: '<hostile@x>' }), {
    folderId: f.inbox.id,
    threading: { references: [...many, '<lone@x>'] },
  });
  assert.equal(hostile.threadId, '<root@x>');
  const cut = f.messages.upsertMessage(raw({ id: '<cut@x>' }), {
    folderId: f.inbox.id,
    threading: { references: ['<root@x>', ...many] },
  });
  assert.equal(cut.threadId, '<r4500@x>', 'only the last 500 identifiers are used');
  const imposed = f.messages.upsertMessage(raw({ id: '<sms1>', threadId: 'conv-9' }), {
    folderId: f.inbox.id,
    threading: { references: ['<root@x>'] },
  });
  assert.equal(imposed.threadId, 'conv-9');
  const threads = f.threads.threads(f.account.id);
  const main = threads.find((t) => t.id === '<root@x>')!;
  assert.equal(main.messageCount, 5);
  assert.equal(main.unreadCount, 5);
  assert.deepEqual(
    main.participants.map((p) => p.address),
    ['labo@ouest.fr'],
  );
  assert.deepEqual(
    f.threads.threadMessages(f.account.id, '<root@x>').map((m) => m.messageId).length,
    5,
  );
  assert.equal(f.threads.threadAccount('<root@x>'), f.account.id);
  assert.equal(f.threads.threadAccount('<root@x>', []), undefined);
});

test('search is literal, document search too', () => {
  using f = fixture();
  f.messages.upsertMessage(
    raw({
      subject: 'Bilan "rénal"',
      bodyText: 'La créatinine est élevée à 180 µmol/L, contrôle * demain.',
    }),
    {
      folderId: f.inbox.id,
    },
  );
  f.messages.upsertMessage(
    raw({
      bodyText: 'Voir la pièce jointe.',
      attachments: [
        { filename: 'cr.pdf', contentType: 'application/pdf', text: 'Taux à 50% du normal' },
        { filename: 'scan.png', contentType: 'image/png' },
      ],
    }),
    { folderId: f.inbox.id },
  );
  const hits = f.mailSearch.search(f.account.id, 'creatinine est elevee');
  assert.equal(hits.length, 1);
  assert.match(hits[0]!.snippet, /\[créatinine.*élevée\]/);
  for (const q of ['"', '*', 'NEAR(a b)', 'rénal" OR "x', '   ']) {
    assert.doesNotThrow(() => f.mailSearch.search(f.account.id, q), q);
  }
  assert.equal(f.mailSearch.search(f.account.id, '"rénal"').length, 1);
  assert.equal(f.mailSearch.search(f.account.id, 'contrôle * demain').length, 1);
  assert.equal(f.mailSearch.searchDocuments(f.account.id, '%').length, 1);
  assert.equal(f.mailSearch.searchDocuments(f.account.id, '0%').length, 1);
  assert.equal(f.mailSearch.searchDocuments(f.account.id, '_').length, 0);
  const docs = f.mailSearch.documents(f.account.id);
  assert.deepEqual(
    docs.map((d) => [d.filename, d.readable]),
    [
      ['cr.pdf', true],
      ['scan.png', false],
    ],
  );
});

test('read limits must be positive integers', () => {
  using f = fixture();
  for (const limit of [0, -1, 2.5]) {
    assert.throws(() => f.messages.listMessages(f.inbox.id, { limit }), {
      message: `Plafond de lecture invalide (${limit}) — un entier positif est obligatoire.`,
    });
    assert.throws(() => f.mailSearch.search(f.account.id, 'x', limit));
  }
});

test('lists, previews, flags and unread counts', () => {
  using f = fixture();
  const a = f.messages.upsertMessage(
    raw({ bodyText: 'Bonjour Docteur,\n[logo]\nOk\nLe compte rendu est prêt.' }),
    { folderId: f.inbox.id },
  );
  const b = f.messages.upsertMessage(raw(), { folderId: f.inbox.id, flags: { seen: true } });
  f.messages.upsertMessage(raw(), { folderId: f.archive.id });
  assert.equal(
    f.messages.listMessages(f.inbox.id).find((m) => m.id === a.id)?.preview,
    'Le compte rendu est prêt.',
  );
  assert.equal(previewOf('Hi\nhello there\n' + 'x'.repeat(300)), 'x'.repeat(160));
  assert.equal(f.folders.unreadCount(f.inbox.id), 1);
  assert.deepEqual([...f.folders.unreadCountsByAccount(f.account.id).values()].sort(), [1, 1]);
  f.messages.markDeleted(a.id, f.archive.id);
  assert.equal(f.messages.listMessages(f.inbox.id).length, 1);
  assert.equal(f.messages.listMessages(f.archive.id, { includeDeleted: true }).length, 2);
  assert.equal(f.messages.listMessages(f.inbox.id, { unreadOnly: true }).length, 0);
  f.messages.setFlags(b.id, { flagged: true });
  assert.equal(f.messages.listFullMessages(f.inbox.id, { flaggedOnly: true })[0]?.id, b.id);
  const byIds = f.messages.messagesByLogicalIds(f.account.id, [b.id, b.messageId!, 'absent']);
  assert.deepEqual([...byIds.keys()].sort(), [b.id, b.messageId!].sort());
});

test('pages of message keys walk a folder in its listing order, ties on the date included', () => {
  using f = fixture();
  const sameDate = '2026-04-02T09:00:00Z';
  // Senders and recipients alike and not quite: a page reads each once, and never mixes two.
  const stored = [
    raw({ date: sameDate }),
    raw({
      date: '2026-04-03T09:00:00Z',
      from: { address: 'labo@ouest.fr', kind: 'email' },
      to: [],
    }),
    raw({ date: sameDate, from: { name: 'Autre', address: 'labo@ouest.fr', kind: 'email' } }),
    raw({ date: '2026-04-01T09:00:00Z', subject: undefined }),
    raw({ date: sameDate, from: { name: '', address: 'labo@ouest.fr', kind: 'email' } }),
    raw(),
  ].map((m) => f.messages.upsertMessage(m, { folderId: f.inbox.id }));
  f.messages.upsertMessage(raw({ date: sameDate }), { folderId: f.archive.id });
  f.messages.markDeleted(stored[5]!.id, f.archive.id);
  const listed = f.messages
    .listFullMessages(f.inbox.id, { limit: Number.MAX_SAFE_INTEGER })
    .map((m) => m.id);
  assert.equal(listed.length, 5);
  for (const size of [1, 2, 3, 5, 6]) {
    const walked: string[] = [];
    let page = f.messages.messageKeyPage(f.inbox.id, size);
    for (;;) {
      walked.push(...page.keys);
      if (!page.end) break;
      page = f.messages.messageKeyPage(f.inbox.id, size, page.end);
    }
    assert.deepEqual(walked, listed, `pages of ${size}`);
  }
  const found = f.messages.messagesByKeys([listed[0]!, 'absent', listed[0]!, listed[3]!]);
  assert.deepEqual([...found.keys()].sort(), [listed[0]!, listed[3]!].sort());
  assert.equal(found.get(listed[3]!)?.subject, stored.find((m) => m.id === listed[3])?.subject);
  // The pages with content: the same keys in the same order, each read as a whole message is.
  const whole = f.messages.listFullMessages(f.inbox.id, { limit: Number.MAX_SAFE_INTEGER });
  for (const size of [1, 2, 3, 5, 6]) {
    const walked: MessageContent[] = [];
    let page = f.messages.messageContentPage(f.inbox.id, size);
    for (;;) {
      walked.push(...page.messages);
      if (!page.end) break;
      page = f.messages.messageContentPage(f.inbox.id, size, page.end);
    }
    assert.deepEqual(
      walked,
      whole.map((m) => {
        const { id, accountId, channel, messageId, threadId, date, subject, from, to, bodyText } =
          m;
        return {
          id,
          accountId,
          channel,
          ...(messageId !== undefined ? { messageId } : {}),
          threadId,
          date,
          ...(subject !== undefined ? { subject } : {}),
          from,
          to,
          bodyText,
        };
      }),
      `pages of ${size} with content`,
    );
  }
});

test('a UIDVALIDITY change clears the highest UID', () => {
  using f = fixture();
  assert.deepEqual(
    f.folders.setSyncState({ folderId: f.inbox.id, uidValidity: 1, highestUid: 40 }),
    {
      uidValidityChanged: false,
    },
  );
  assert.deepEqual(
    f.folders.setSyncState({
      folderId: f.inbox.id,
      uidValidity: 2,
      highestUid: 41,
      lastSync: 'now',
    }),
    {
      uidValidityChanged: true,
    },
  );
  assert.deepEqual(f.folders.syncState(f.inbox.id), {
    folderId: f.inbox.id,
    uidValidity: 2,
    lastSync: 'now',
  });
});

test('purging a sender erases its traces in this account only', () => {
  using f = fixture();
  const other = f.accounts.upsertAccount({
    address: 'b@x.fr',
    label: 'B',
    protocol: 'imap',
    channel: 'mail',
  });
  const otherInbox = f.folders.upsertFolder({
    accountId: other.id,
    path: 'INBOX',
    name: 'INBOX',
    role: 'inbox',
  });
  const m = f.messages.upsertMessage(raw({ id: '<shared@x>' }), { folderId: f.inbox.id });
  const kept = f.messages.upsertMessage(raw({ id: '<shared@x>' }), { folderId: otherInbox.id });
  const outbox = new Outbox(f.store);
  const links = new EntityLinks(f.store);
  const kinds = new Kinds(f.store);
  const reviews = new Reviews(f.store);
  const validations = new Validations(f.store);
  const ourReply = outbox.createDraft({
    accountId: f.account.id,
    to: [m.from],
    inReplyTo: '<SHARED@x>',
  });
  const ourDraftToSender = outbox.createDraft({
    accountId: f.account.id,
    to: [],
    bcc: [{ address: 'LABO@ouest.fr', kind: 'email' }],
  });
  const theirReply = outbox.createDraft({
    accountId: other.id,
    to: [m.from],
    inReplyTo: '<shared@x>',
  });
  links.confirm(f.account.id, '<shared@x>', 'dossier:P-1', 'P-1');
  links.confirm(other.id, '<shared@x>', 'dossier:P-1', 'P-1');
  const message = { id: m.id, from: m.from, text: m.bodyText, language: 'fr' };
  kinds.correct(f.account.id, message, 'resultat', { applyToSender: true });
  kinds.correct(
    f.account.id,
    { ...message, id: 'x', from: { address: 'a@ouest.fr' } },
    'resultat',
    { applyToSender: true },
  );
  kinds.correct(
    f.account.id,
    { ...message, id: 'y', from: { address: 'b@ouest.fr' } },
    'resultat',
    { applyToSender: true },
  );
  assert.ok(kinds.rules(f.account.id).some((r) => r.scope === 'domain'));
  validations.enqueue(f.account.id, m.id, { id: 'item-1' });
  const digest = { key: 'g', sources: [{ messageId: m.id }, { messageId: 'other' }] } as never;
  reviews.acknowledge(f.account.id, digest, 'acknowledged');
  reviews.acknowledge(
    f.account.id,
    { key: 'solo', sources: [{ messageId: '<shared@x>' }] } as never,
    'kept',
  );
  f.summaries.putSummary(m.id, f.account.id, 'local', [], 0, null);

  assert.equal(f.erasure.purgeSender(f.account.id, 'Labo@Ouest.fr'), 1);
  assert.equal(f.messages.message(m.id), undefined);
  assert.ok(f.messages.message(kept.id));
  assert.equal(outbox.draft(ourReply.id), undefined);
  assert.equal(outbox.draft(ourDraftToSender.id), undefined);
  assert.ok(outbox.draft(theirReply.id));
  assert.deepEqual(links.list(f.account.id), []);
  assert.equal(links.list(other.id).length, 1);
  assert.deepEqual(
    kinds
      .rules(f.account.id)
      .map((r) => r.scope)
      .sort(),
    ['domain', 'message', 'message', 'sender', 'sender'],
  );
  assert.equal(validations.list(f.account.id).length, 0);
  assert.deepEqual(
    reviews.acknowledgements(f.account.id).map((a) => [a.groupKey, a.coveredMessageIds]),
    [['g', ['other']]],
  );
  assert.equal(f.mailSearch.search(f.account.id, 'Glycémie').length, 0);
  assert.equal(f.mailSearch.search(other.id, 'Glycémie').length, 1);
  assert.equal(f.summaries.summaries([m.id]).size, 0);
});

test('forgotten and purged messages are remembered; an account purge takes everything', () => {
  using f = fixture();
  const a = f.messages.upsertMessage(raw({ id: '<a@x>' }), { folderId: f.inbox.id });
  const b = f.messages.upsertMessage(raw({ id: '<b@x>' }), { folderId: f.inbox.id });
  f.messages.upsertMessage(raw({ id: '<c@x>' }), { folderId: f.inbox.id });
  assert.equal(f.erasure.forgetMessage(a.id), true);
  assert.equal(f.erasure.forgetMessage(a.id), false);
  assert.equal(f.erasure.isPurged(f.account.id, '<a@x>'), true);
  assert.equal(f.erasure.purgeSenderMessages(f.account.id, 'labo@ouest.fr', []), 0);
  assert.equal(f.erasure.purgeSenderMessages(f.account.id, 'autre@x.fr', ['<b@x>']), 0);
  assert.equal(f.erasure.purgeSenderMessages(f.account.id, 'labo@ouest.fr', ['<b@x>']), 1);
  assert.equal(f.erasure.isPurged(f.account.id, '<b@x>'), true);
  assert.equal(f.messages.message(b.id), undefined);
  assert.equal(f.erasure.purge('absent'), false);
  assert.equal(f.erasure.purgeAccount(f.account.id), 1);
  assert.deepEqual(f.accounts.accounts(), []);
  assert.equal(f.store.db.prepare('SELECT count(*) AS n FROM messages_fts').get()?.['n'], 0);
});

test('attachments, summaries, verdicts and the AI journal', () => {
  using f = fixture();
  const m = f.messages.upsertMessage(
    raw({ attachments: [{ filename: 'scan.pdf', contentType: 'application/pdf' }] }),
    { folderId: f.inbox.id },
  );
  const [att] = f.messages.attachments(m.id);
  assert.equal(f.messages.setAttachmentText(att!.id, 'Kyste 12 mm', 'ocr'), true);
  assert.equal(f.messages.setAttachmentText(att!.id, 'autre', 'native'), false);
  f.messages.recordArchiveOutcome(att!.id, { status: 'deposited', ref: 'doc-1' });
  assert.deepEqual(
    f.messages
      .attachmentsByMessageIds([m.id])
      .get(m.id)
      ?.map((a) => [a.text, a.textSource, a.archiveStatus, a.archiveRef]),
    [['Kyste 12 mm', 'ocr', 'deposited', 'doc-1']],
  );
  assert.deepEqual(f.summaries.messagesToSummarize(f.account.id, '2000-01-01', 10), [m.id]);
  f.summaries.putSummary(m.id, f.account.id, 'local-v1', [], 0, 'fp');
  assert.deepEqual(f.summaries.messagesToSummarize(f.account.id, '2000-01-01', 10), []);
  assert.deepEqual(f.summaries.messagesToSummarize(f.account.id, '2000-01-01', 10, 'local-v2'), [
    m.id,
  ]);
  assert.deepEqual(f.summaries.summaryCoverage(f.account.id, '2000-01-01'), {
    messages: 1,
    summarized: 0,
  });
  assert.deepEqual(f.summaries.summaries([m.id]).get(m.id), {
    engine: 'local-v1',
    points: [],
    source: 'fp',
  });
  assert.deepEqual(f.summaries.messagesToAnalyse(f.account.id, '2000-01-01', 5), [m.id]);
  f.summaries.putQuarnelVerdict(m.id, f.account.id, 'q', { risk: 'low' });
  assert.deepEqual(f.summaries.quarnelVerdict(m.id)?.verdict, { risk: 'low' });
  assert.deepEqual(f.summaries.messagesToAnalyse(f.account.id, '2000-01-01', 5), []);
  f.aiJournal.logAiAction({
    accountId: f.account.id,
    action: 'classer',
    messageId: m.id,
    proposed: 'facture',
    author: 'hub',
    outcome: 'refused-unconfirmed',
  });
  assert.deepEqual(
    f.aiJournal.aiActions(f.account.id).map((a) => a.outcome),
    ['refused-unconfirmed'],
  );
  f.store.db.prepare("UPDATE messages SET recipients = 'pas du json' WHERE id = ?").run(m.id);
  assert.deepEqual(f.messages.message(m.id)?.to, []);
});

test('accounts by owner, practitioners and credentials', () => {
  using f = fixture();
  const p = f.accounts.upsertPractitioner({ label: 'Dr Ouest' });
  const owned = f.accounts.upsertAccount({
    address: 'o@x.fr',
    label: 'A-owned',
    protocol: 'pop',
    channel: 'mail',
    ownerId: p.id,
  });
  assert.deepEqual(
    f.accounts.accounts(p.id).map((a) => a.id),
    [owned.id],
  );
  assert.equal(f.accounts.accounts().length, 2);
  assert.equal(f.accounts.accountOwner(owned.id), p.id);
  f.accounts.setAccountCredentials(owned.id, '{"secretRef":"r1"}');
  f.accounts.setAccountCredentials(owned.id, '{"secretRef":"r2"}');
  assert.deepEqual(f.accounts.allAccountCredentials(), [
    { accountId: owned.id, json: '{"secretRef":"r2"}' },
  ]);
  assert.deepEqual(
    f.accounts.practitioners().map((x) => x.label),
    ['Dr Ouest'],
  );
  assert.equal(
    f.folders.upsertFolder({ accountId: f.account.id, path: 'INBOX', name: 'Boîte', role: 'inbox' })
      .id,
    f.inbox.id,
  );
});

test('the full-text index stays exact after a VACUUM renumbers rows', () => {
  using f = fixture();
  const ids = Array.from(
    { length: 6 },
    (_, i) =>
      f.messages.upsertMessage(raw({ id: `<v${i}@x>`, bodyText: `Mot${i} unique` }), {
        folderId: f.inbox.id,
        uid: i + 1,
      }).id,
  );
  f.erasure.purge(ids[0]!);
  f.erasure.purge(ids[2]!);
  f.store.db.exec('VACUUM');
  f.messages.upsertMessage(raw({ id: '<v5@x>', bodyText: 'Remplacé' }), {
    folderId: f.inbox.id,
    uid: 6,
  });
  f.messages.upsertMessage(raw({ id: '<new@x>', bodyText: 'Nouveau' }), {
    folderId: f.inbox.id,
    uid: 9,
  });
  f.erasure.purge(ids[3]!);
  const fts = Number(f.store.db.prepare('SELECT count(*) AS n FROM messages_fts').get()?.['n']);
  const messages = Number(f.store.db.prepare('SELECT count(*) AS n FROM messages').get()?.['n']);
  assert.equal(fts, messages);
  assert.equal(f.mailSearch.search(f.account.id, 'Mot5').length, 0);
  assert.equal(f.mailSearch.search(f.account.id, 'Remplacé').length, 1);
  assert.equal(f.mailSearch.search(f.account.id, 'Mot3').length, 0);
  assert.equal(f.mailSearch.search(f.account.id, 'Nouveau').length, 1);
});

/** Segments in the full-text index, from its structure record (SQLite's layout for FTS5). */
function indexSegments(store: Store): number {
  const block = store.db.prepare('SELECT block FROM messages_fts_data WHERE id = 10').get()?.[
    'block'
  ] as Uint8Array;
  // A 4-byte cookie, a 4-byte mark on newer records, then varints: levels, segments.
  let at = block[4] === 0xff && block[5] === 0 && block[6] === 0 && block[7] === 1 ? 8 : 4;
  const varint = () => {
    let value = 0;
    for (let byte = 0x80; byte & 0x80; at++) value = value * 128 + ((byte = block[at]!) & 0x7f);
    return value;
  };
  varint();
  return varint();
}

test('commits leave the full-text index unmerged; merging in slices joins it, and search finds every message', () => {
  using f = fixture();
  const batches = 8;
  const words: string[] = [];
  for (let b = 0; b < batches; b++)
    f.messages.upsertMessages(
      Array.from({ length: 5 }, (_, i) => {
        const word = `tranche${b}mot${i}`;
        words.push(word);
        // Many distinct terms a message, so that the merged index spans pages.
        const terms = Array.from({ length: 60 }, (_, t) => `terme${b}x${i}x${t}`).join(' ');
        return {
          raw: raw({ id: `<fusion-${b}-${i}@x>`, bodyText: `${word} ${terms}` }),
          options: { folderId: f.inbox.id, uid: b * 5 + i + 1 },
        };
      }),
    );
  assert.equal(indexSegments(f.store), batches, 'one segment a commit, none merged');
  let slices = 0;
  while (f.messages.mergeSearchIndex(1)) slices++;
  assert.ok(slices > 1, `merged in ${slices} slice(s)`);
  assert.equal(indexSegments(f.store), 1);
  for (const word of words) assert.equal(f.mailSearch.search(f.account.id, word).length, 1, word);
  assert.equal(f.mailSearch.search(f.account.id, 'terme3x2x59').length, 1);
});
