import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { classifyMessage, errorCodeOf } from '@voldrane/pravelon-core';
import { tempDir } from '@voldrane/testkit';
import {
  DEFAULTS,
  EntityLinks,
  Kinds,
  Outbox,
  Accounts,
  Reviews,
  Settings,
  Store,
  Validations,
  encryptedDriver,
  type StoredMessage,
} from '../index.ts';

function fixture() {
  const dir = tempDir('pravelon-records-');
  const store = Store.open({
    path: join(dir.path, 'pravelon.db'),
    encryption: { kind: 'driver', driver: encryptedDriver({ key: '01'.repeat(32) }) },
  });
  const account = new Accounts(store).upsertAccount({
    address: 'moi@cabinet.fr',
    label: 'Cabinet',
    protocol: 'imap',
    channel: 'mail',
  });
  return {
    store,
    account,
    [Symbol.dispose]() {
      store.close();
      dir.remove();
    },
  };
}

const parent = (subject: string): StoredMessage => ({
  id: 'row-1',
  accountId: 'acc',
  folderId: 'f',
  channel: 'mail',
  messageId: '<p@x>',
  threadId: 't1',
  date: '2026-03-01T00:00:00Z',
  subject,
  from: { address: 'Labo@x.fr', kind: 'email' },
  to: [
    { address: 'moi@cabinet.fr', kind: 'email' },
    { address: 'confrere@y.fr', kind: 'email' },
  ],
  cc: [
    { address: 'CONFRERE@y.fr', kind: 'email' },
    { address: 'labo@x.fr', kind: 'email' },
    { address: 'sec@y.fr', kind: 'email' },
  ],
  bodyText: '',
  language: 'fr',
  size: 0,
  hasAttachments: false,
  flags: { seen: false, flagged: false, answered: false, draft: false, deleted: false },
  references: ['<a@x>'],
});

test('replies: subject, recipients once each, threading headers', () => {
  using f = fixture();
  const outbox = new Outbox(f.store);
  const all = outbox.replyTo(parent('RE : bilan'), { all: true, self: 'Moi@Cabinet.fr' });
  assert.equal(all.subject, 'RE : bilan');
  assert.deepEqual(
    all.to.map((p) => p.address),
    ['Labo@x.fr'],
  );
  assert.deepEqual(
    all.cc?.map((p) => p.address),
    ['confrere@y.fr', 'sec@y.fr'],
  );
  assert.equal(all.inReplyTo, '<p@x>');
  assert.deepEqual(all.references, ['<a@x>', '<p@x>']);
  assert.equal(all.threadId, 't1');
  const one = outbox.replyTo(parent('bilan'), { self: 'moi@cabinet.fr' });
  assert.equal(one.subject, 'Re: bilan');
  assert.deepEqual(one.cc, []);
});

test('the send queue: only drafts move, one claim at a time, stale sending rows come back', () => {
  using f = fixture();
  const outbox = new Outbox(f.store);
  const empty = outbox.createDraft({ accountId: f.account.id, to: [] });
  assert.throws(() => outbox.queue(empty.id), {
    code: 'saisie-incomplete',
    message: 'envoi sans destinataire : refusé',
  });
  assert.equal(outbox.draft(empty.id)?.status, 'draft');
  // The engine's own refusal crosses with the code its failure stands for.
  assert.throws(
    () => outbox.createDraft({ accountId: 'absent', to: [] }),
    (error) => errorCodeOf(error) === 'reference-manquante',
  );
  const d = outbox.createDraft({
    accountId: f.account.id,
    to: [{ address: 'a@b.fr', kind: 'email' }],
    subject: 'x',
  });
  assert.equal(outbox.updateDraft(d.id, { bodyText: 'corps' }).bodyText, 'corps');
  assert.equal(outbox.queue(d.id).status, 'queued');
  assert.throws(() => outbox.updateDraft(d.id, { subject: 'y' }), {
    code: 'deja-decide',
    message: `brouillon « ${d.id} » déjà queued : il ne se modifie plus`,
  });
  assert.equal(outbox.claimForSending(d.id), true);
  assert.equal(outbox.claimForSending(d.id), false);
  outbox.markFailed(d.id, 'x'.repeat(900));
  assert.deepEqual([outbox.draft(d.id)?.attempts, outbox.draft(d.id)?.lastError?.length], [1, 500]);
  assert.equal(outbox.claimForSending(d.id), true);
  const minuteAgo = new Date(Date.now() - 60_000).toISOString();
  const sixMinutesAgo = new Date(Date.now() - 360_000).toISOString();
  f.store.db.prepare('UPDATE outbox SET updated_at = ? WHERE id = ?').run(minuteAgo, d.id);
  assert.equal(outbox.claimForSending(d.id), false);
  f.store.db.prepare('UPDATE outbox SET updated_at = ? WHERE id = ?').run(sixMinutesAgo, d.id);
  assert.deepEqual(
    outbox.pending(f.account.id).map((x) => x.id),
    [d.id],
  );
  assert.equal(outbox.claimForSending(d.id), true);
  outbox.markSent(d.id, '<sent@x>');
  assert.throws(() => outbox.queue(d.id), {
    code: 'deja-decide',
    message: `brouillon « ${d.id} » déjà sent : remise en file refusée`,
  });
  assert.equal(outbox.draft(d.id)?.status, 'sent');
  assert.throws(() => outbox.queue('absent'), {
    code: 'introuvable',
    message: 'brouillon inconnu : absent',
  });
  assert.deepEqual(
    outbox.list(f.account.id, 'draft').map((x) => x.id),
    [empty.id],
  );
  assert.equal(outbox.discard(empty.id), true);
});

test('settings: account over installation, unreadable values never widen what leaves', () => {
  using f = fixture();
  const settings = new Settings(f.store);
  assert.deepEqual(settings.effective(), {
    ...DEFAULTS,
    displayLanguageAuto: true,
    undeclared: false,
  });
  settings.set('groupBy', 'thread', f.account.id);
  settings.set('groupBy', 'entity');
  assert.equal(settings.effective(f.account.id).groupBy, 'thread');
  assert.equal(settings.effective().groupBy, 'entity');
  const cases: [string, string, Partial<ReturnType<Settings['effective']>>][] = [
    ['clientStatus', 'secret', { clientStatus: 'isolated', undeclared: true }],
    ['clientStatus', 'sensitive', { clientStatus: 'sensitive', undeclared: false }],
    ['maxPoints', '0', { maxPoints: 10 }],
    ['maxPoints', '80', { maxPoints: 10 }],
    ['maxPoints', '2.5', { maxPoints: 10 }],
    ['maxPoints', '25', { maxPoints: 25 }],
    ['summaryConsent', 'oui', { summaryConsent: false }],
    ['domains', ' sante, ,compta ', { domains: ['sante', 'compta'] }],
    ['theme', 'rose', { theme: 'auto' }],
    ['displayLanguage', 'en', { displayLanguage: 'en', displayLanguageAuto: false }],
  ];
  for (const [key, value, expected] of cases) {
    settings.set(key, value);
    const effective = settings.effective();
    for (const [k, v] of Object.entries(expected))
      assert.deepEqual(effective[k as keyof typeof effective], v, `${key}=${value}`);
  }
  assert.throws(() => settings.set('inconnu', 'x'), {
    code: 'version',
    message: 'réglage inconnu : inconnu',
  });
  assert.equal(settings.all().find((r) => r.key === 'clientStatus')?.nature, 'declaration');
  assert.equal(settings.all()[0]?.nature, 'preference');
  settings.clear('clientStatus');
  assert.equal(settings.effective().clientStatus, 'standard');
});

test('sorting rules: learning from three agreeing corrections, one contradiction cancels', () => {
  using f = fixture();
  const kinds = new Kinds(f.store);
  const msg = (id: string, address = 'Compta@Fournisseur.fr') => ({
    id,
    from: { address },
    text: 'Bonjour',
    language: 'fr',
  });
  kinds.correct(f.account.id, msg('1'), 'facture');
  kinds.correct(f.account.id, msg('2'), 'facture');
  assert.equal(kinds.classify(f.account.id, msg('9')).kind, 'inconnu');
  kinds.correct(f.account.id, msg('3'), 'facture');
  assert.deepEqual(
    (({ kind, basis }) => ({ kind, basis }))(kinds.classify(f.account.id, msg('9'))),
    { kind: 'facture', basis: 'learned' },
  );
  assert.equal(kinds.classify(f.account.id, msg('1')).basis, 'user');
  kinds.correct(f.account.id, msg('4'), 'relance');
  assert.equal(
    kinds.rules(f.account.id).some((r) => r.scope === 'sender'),
    false,
  );
  assert.equal(kinds.classify(f.account.id, msg('9')).kind, 'inconnu');
  kinds.correct(f.account.id, msg('5', 'moi@perso.fr'), 'code', { applyToSender: true });
  for (const id of ['6', '7', '8']) kinds.correct(f.account.id, msg(id, 'moi@perso.fr'), 'facture');
  assert.equal(
    kinds.classify(f.account.id, msg('9', 'MOI@perso.fr')).kind,
    'code',
    'a user-made sender rule stays',
  );
});

test('sorting rules: a domain is learned from three senders and unlearned by a fourth', () => {
  using f = fixture();
  const kinds = new Kinds(f.store);
  const msg = (id: string, address: string) => ({
    id,
    from: { address },
    text: '',
    language: 'fr',
  });
  for (const s of ['a', 'b', 'c'])
    kinds.correct(f.account.id, msg(s, `${s}@labo.fr`), 'resultat', { applyToSender: true });
  const domain = kinds.rules(f.account.id).find((r) => r.scope === 'domain');
  assert.deepEqual([domain?.key, domain?.kind, domain?.source], ['labo.fr', 'resultat', 'learned']);
  assert.equal(kinds.classify(f.account.id, msg('z', 'z@labo.fr')).kind, 'resultat');
  kinds.correct(f.account.id, msg('d', 'd@labo.fr'), 'facture', { applyToSender: true });
  assert.equal(
    kinds.rules(f.account.id).some((r) => r.scope === 'domain'),
    false,
  );
  const batch = kinds.classifyBatch(f.account.id, [
    msg('a', 'a@labo.fr'),
    { ...msg('v', 'x@y.fr'), text: 'Votre code de vérification' },
  ]);
  assert.deepEqual(
    [...batch.values()].map((c) => c.kind),
    ['resultat', 'code'],
  );
  const rule = kinds.rules(f.account.id)[0]!;
  assert.equal(kinds.ruleAccount(rule.id), f.account.id);
  assert.equal(kinds.forget(rule.id), true);
});

test('sorting by vocabulary: a kept answer follows every change of what it was given', () => {
  using f = fixture();
  const kinds = new Kinds(f.store);
  const from = { address: 'x@y.fr' };
  const cases: [string, { subject?: string; text: string; language: string }, string[], string][] =
    [
      ['invoice', { text: 'Votre facture n° 12', language: 'fr' }, [], 'facture'],
      ['other text', { text: 'Votre code de vérification', language: 'fr' }, [], 'code'],
      ['subject added', { subject: 'Relance', text: 'Bonjour', language: 'fr' }, [], 'relance'],
      ['subject gone', { text: 'Bonjour', language: 'fr' }, [], 'inconnu'],
      ['without the domain', { text: 'Votre bilan', language: 'fr' }, [], 'inconnu'],
      ['with the domain', { text: 'Votre bilan', language: 'fr' }, ['sante'], 'resultat'],
      ['other language', { text: 'Votre bilan', language: 'en' }, ['sante'], 'inconnu'],
    ];
  for (const round of [1, 2])
    for (const [name, fields, domains, kind] of cases) {
      const message = { id: 'm', from, ...fields };
      const answer = kinds.classify(f.account.id, message, { domains });
      assert.deepEqual(answer, classifyMessage(message, { domains }), `${name}, round ${round}`);
      assert.equal(answer.kind, kind, `${name}, round ${round}`);
    }
});

test('review memory acknowledges exactly what the digest showed', () => {
  using f = fixture();
  const reviews = new Reviews(f.store);
  const digest = {
    key: 'g',
    sources: [{ messageId: 'a' }, { messageId: 'b' }, { messageId: 'a' }],
  } as never;
  assert.deepEqual(reviews.acknowledge(f.account.id, digest, 'kept').coveredMessageIds, ['a', 'b']);
  assert.deepEqual(
    reviews
      .acknowledgements(f.account.id)
      .map((a) => [a.groupKey, a.disposition, a.coveredMessageIds]),
    [['g', 'kept', ['a', 'b']]],
  );
  assert.equal(reviews.reopen(f.account.id, 'g'), true);
  assert.deepEqual(reviews.acknowledgements(f.account.id), []);
  assert.equal(reviews.lastVisit(f.account.id), undefined);
  reviews.markVisit(f.account.id, '2026-03-01T00:00:00Z');
  assert.equal(reviews.lastVisit(f.account.id), '2026-03-01T00:00:00Z');
});

test('the validation queue never rewrites a decision', () => {
  using f = fixture();
  const queue = new Validations(f.store);
  const first = queue.enqueue(f.account.id, 'row-1', { id: 'item', version: 1 });
  assert.equal(queue.enqueue(f.account.id, 'row-2', { id: 'item', version: 2 }).rowId, 'row-2');
  queue.decide(first.id, {
    status: 'confirmed',
    by: 'dr',
    at: '2026-03-02T10:00:00Z',
    documentId: 'doc-1',
  });
  const again = queue.enqueue(f.account.id, 'row-3', { id: 'item', version: 3 });
  assert.deepEqual(
    [again.status, again.rowId, (again.item as { version: number }).version],
    ['confirmed', 'row-2', 2],
  );
  assert.throws(() => queue.decide(first.id, { status: 'rejected', by: 'dr', at: 'x' }), {
    code: 'deja-decide',
    message: "cette entrée a déjà été confirmée le 02/03/2026 — la rouvrir d'abord",
  });
  assert.throws(() => queue.decide('absent', { status: 'rejected', by: 'dr', at: 'x' }), {
    code: 'introuvable',
    message: 'entrée de file inconnue : absent',
  });
  assert.equal(queue.reopen(first.id).status, 'pending');
  const confirmed = queue.decide(first.id, {
    status: 'confirmed',
    by: 'dr2',
    at: '2026-03-03T00:00:00Z',
  });
  assert.deepEqual([confirmed.documentId, confirmed.decidedBy], ['doc-1', 'dr2']);
  f.store.db
    .prepare(
      "INSERT INTO validations (id, account_id, item_id, row_id, item, created_at) VALUES ('bad', ?, 'i2', 'r', '{oops', 'z')",
    )
    .run(f.account.id);
  assert.equal(queue.list(f.account.id).length, 1);
  assert.equal(queue.get('bad'), undefined);
  assert.equal(queue.count(f.account.id, 'confirmed'), 1);
  assert.equal(queue.markAutoDelivered(f.account.id, 'i9', 'doc-a'), true);
  assert.equal(queue.markAutoDelivered(f.account.id, 'i9', 'doc-b'), false);
  assert.deepEqual([...queue.autoDeliveredItemIds(f.account.id)], ['i9']);
});

test('entity links: one confirmed link per message', () => {
  using f = fixture();
  const links = new EntityLinks(f.store);
  const first = links.confirm(f.account.id, '<m@x>', 'dossier:P-1', 'P-1');
  const second = links.confirm(f.account.id, '<m@x>', 'dossier:P-2', 'DURAND Luc (P-2)');
  assert.equal(second.id, first.id);
  assert.deepEqual(
    [...links.overridesFor(f.account.id)],
    [['<m@x>', { key: 'dossier:P-2', label: 'DURAND Luc (P-2)' }]],
  );
  assert.equal(links.accountOf(first.id), f.account.id);
  assert.equal(links.forget(first.id), true);
  assert.deepEqual(links.list(f.account.id), []);
});
