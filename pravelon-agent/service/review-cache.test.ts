import assert from 'node:assert/strict';
import test from 'node:test';
import { buildDigest, buildDigestInSteps } from '@voldrane/pravelon-core';
import { Accounts, Folders, Messages, Reviews, Store } from '@voldrane/pravelon-store';
import { AgentService, type ReviewEntry } from './agent-service.ts';
import { openTestStore, type TestStore } from './test-store.ts';

const day = 86_400_000;
const at = (daysAgo: number) => new Date(Date.now() - daysAgo * day).toISOString();

/** A second mailbox beside the test store's own, with its inbox. */
function secondMailbox(t: TestStore) {
  const accountId = new Accounts(t.store).upsertAccount({
    address: 'accueil@cabinet.test',
    label: 'Accueil',
    protocol: 'imap',
    channel: 'mail',
  }).id;
  const inbox = new Folders(t.store).upsertFolder({
    accountId,
    path: 'INBOX',
    name: 'INBOX',
    role: 'inbox',
  });
  const messages = new Messages(t.store);
  return {
    accountId,
    add: (id: string, from: string, subject: string, bodyText: string, daysAgo: number) =>
      messages.upsertMessage(
        {
          id,
          channel: 'mail',
          from: { address: from, kind: 'email' },
          to: [{ address: 'accueil@cabinet.test', kind: 'email' }],
          date: at(daysAgo),
          subject,
          bodyText,
          attachments: [],
        },
        { folderId: inbox.id },
      ).id,
  };
}

/** What a reader of the review sees of each entry, in order. */
const seen = (items: readonly ReviewEntry[]) =>
  items.map((i) => ({
    key: i.digest.key,
    score: i.attention.score,
    reasons: i.attention.reasons.map((r) => r.code),
    fresh: i.newMessageIds.length,
    acknowledged: i.acknowledgement?.disposition ?? null,
  }));

test('the kept review answers as one built afresh, through visits, marks, decisions and new mail', () => {
  const t = openTestStore();
  try {
    const first = t.add({
      id: '<relance@compta.test>',
      from: { address: 'compta@clinique.test', kind: 'email' },
      subject: 'Relance : facture impayée',
      bodyText: 'Relance : la facture 2026-114 de 120,00 EUR reste due au 30/11/2026.',
      date: at(4),
    });
    t.add({
      id: '<rdv@agenda.test>',
      from: { address: 'agenda@centre.test', kind: 'email' },
      subject: 'Confirmation de rendez-vous',
      bodyText: 'Votre rendez-vous du 12/12/2026 à 14h30 est confirmé.',
      date: at(3),
    });
    for (let i = 0; i < 5; i++)
      t.add({
        id: `<labo-${i}@bio.test>`,
        from: { address: 'labo@bio.test', kind: 'email', name: 'Laboratoire' },
        subject: `Résultats ${i}`,
        bodyText: `Glycémie à jeun : 1,${30 + i} g/l.\nConclusion : ${i === 2 ? 'à confirmer' : 'normale'}.`,
        date: at(6 - i),
      });
    const other = secondMailbox(t);
    other.add(
      '<facture@fournisseur.test>',
      'ventes@fournisseur.test',
      'Facture',
      'Facture F-20 : 89,90 EUR.',
      2,
    );
    other.add(
      '<courrier@mairie.test>',
      'courrier@mairie.test',
      'Information',
      'Le dossier est prêt, vous pouvez passer le chercher.',
      1,
    );

    let built = 0;
    const service = new AgentService(t.store, {
      journal: () => {},
      digestBuilder: (group, options) => {
        built++;
        return buildDigest(group, options);
      },
    });
    const accounts = [t.accountId, other.accountId];
    const afresh = (account: string) =>
      new AgentService(t.store, { journal: () => {} }).review(account);
    const same = (step: string) => {
      for (const account of accounts)
        assert.deepEqual(service.review(account), afresh(account), `${step} (${account})`);
    };

    same('built');
    const entries = service.review(t.accountId);
    assert.deepEqual(
      seen(entries).map((e) => e.key),
      ['mail:labo@bio.test', 'mail:agenda@centre.test', 'mail:compta@clinique.test'],
    );
    assert.ok(seen(entries)[0]!.reasons.includes('to-verify'));
    assert.ok(seen(entries)[1]!.reasons.includes('actionable'));
    assert.deepEqual(
      seen(service.review(other.accountId)).map((e) => [e.key, e.reasons]),
      [
        ['mail:ventes@fournisseur.test', ['actionable']],
        ['mail:courrier@mairie.test', []],
      ],
    );

    service.markVisit(t.accountId);
    service.setFlags(first, { seen: true, flagged: true });
    const kept = service.review(t.accountId);
    assert.equal(kept[0], entries[0], 'a visit and read marks keep the review as it was');
    same('after a visit and marks');

    const builtBefore = built;
    service.acknowledge(t.accountId, 'mail:agenda@centre.test', 'acknowledged');
    service.acknowledge(other.accountId, 'mail:courrier@mairie.test', 'kept');
    same('after decisions');
    assert.equal(built, builtBefore, 'decisions re-sort the digests without building them again');
    assert.deepEqual(
      seen(service.review(t.accountId)).map((e) => e.key),
      ['mail:labo@bio.test', 'mail:compta@clinique.test'],
      'the acknowledged entry is settled',
    );

    const builtBeforeMail = built;
    t.add({
      id: '<rdv-2@agenda.test>',
      from: { address: 'agenda@centre.test', kind: 'email' },
      subject: 'Annulation de rendez-vous',
      bodyText: 'Le rendez-vous du 12/12/2026 à 14h30 est annulé.',
      date: at(0),
    });
    same('after new mail');
    assert.equal(
      built - builtBeforeMail,
      1,
      'only the group the new message joined is digested again',
    );
    const back = seen(service.review(t.accountId)).find((e) => e.key === 'mail:agenda@centre.test');
    assert.deepEqual(
      {
        fresh: back?.fresh,
        acknowledged: back?.acknowledged,
        hasFresh: back?.reasons.includes('fresh'),
      },
      { fresh: 1, acknowledged: 'acknowledged', hasFresh: true },
      'an acknowledged entry comes back with its new message',
    );

    new Reviews(t.store).reopen(other.accountId, 'mail:courrier@mairie.test');
    same('after a decision undone');
    assert.equal(service.review(other.accountId).length, 2);

    service.repo.messages.setFlags(first, { deleted: true });
    same('after a deletion mark');
    assert.deepEqual(
      service.review(t.accountId, { by: 'thread' }),
      new AgentService(t.store, { journal: () => {} }).review(t.accountId, { by: 'thread' }),
      'another grouping keeps its own',
    );
  } finally {
    t.close();
  }
});

test('as mail changes, the review rebuilt from what it kept, at once or in slices, is the one built afresh', async () => {
  const t = openTestStore({ plaintext: true });
  try {
    const add = (i: number, from: string, bodyText: string, daysAgo: number) =>
      t.add({
        id: `<m-${i}@cabinet.test>`,
        from: { address: from, kind: 'email' },
        subject: `Message ${i}`,
        bodyText,
        date: at(daysAgo),
      });
    const keys: string[] = [];
    for (let i = 0; i < 12; i++)
      keys.push(
        add(
          i,
          `labo${i % 3}@bio.test`,
          `Glycémie à jeun : 1,${20 + i} g/l.\nConclusion : ${i % 4 === 0 ? 'à recontrôler' : 'normale'}.`,
          12 - i,
        ),
      );
    const scanned = t.add({
      id: '<scan@imagerie.test>',
      from: { address: 'imagerie@radio.test', kind: 'email' },
      subject: 'Compte rendu',
      bodyText: 'Veuillez trouver le compte rendu ci-joint.',
      date: at(1),
      attachments: [{ filename: 'cr.pdf', contentType: 'application/pdf' }],
    });
    const atOnce = new AgentService(t.store, { journal: () => {} });
    const sliced = new AgentService(t.store, { journal: () => {} });
    const queries = [{ by: 'sender' }, { by: 'thread' }, { by: 'entity' }] as const;
    const compare = async (step: string) => {
      for (const query of queries) {
        const afresh = new AgentService(t.store, { journal: () => {} }).review(t.accountId, query);
        assert.deepEqual(
          atOnce.review(t.accountId, query),
          afresh,
          `${step}, at once (${query.by})`,
        );
        assert.deepEqual(
          await sliced.reviewSoon(t.accountId, query),
          afresh,
          `${step}, in slices (${query.by})`,
        );
      }
    };
    await compare('first built');

    let next = 100;
    const steps: [string, () => void][] = [
      [
        'a message joins a known sender',
        () => void add(next++, 'labo1@bio.test', 'Créatinine : 80 µmol/l.', 0),
      ],
      [
        'a message from a new sender',
        () => void add(next++, 'cardio@hopital.test', 'ECG normal le 02/12/2026.', 0),
      ],
      [
        'a message stored again with another text',
        () =>
          void add(
            3,
            'labo0@bio.test',
            'Glycémie à jeun : 2,10 g/l.\nConclusion : à recontrôler.',
            9,
          ),
      ],
      ['read and flagged', () => atOnce.setFlags(keys[1]!, { seen: true, flagged: true })],
      ['marked deleted', () => atOnce.repo.messages.setFlags(keys[2]!, { deleted: true })],
      ['moved to the trash', () => atOnce.delete(keys[4]!)],
      [
        'moved to another folder',
        () => {
          const folder = new Folders(t.store).upsertFolder({
            accountId: t.accountId,
            path: 'Archives',
            name: 'Archives',
            role: 'archive',
          });
          atOnce.move(keys[5]!, folder.id);
        },
      ],
      ['forgotten', () => void atOnce.forgetMessage(keys[6]!)],
      [
        'an attachment read',
        () => {
          const [attachment] = atOnce.repo.messages.attachments(scanned);
          atOnce.repo.messages.setAttachmentText(
            attachment!.id,
            'Kyste hépatique de 12 mm.',
            'ocr',
          );
        },
      ],
      [
        'acknowledged',
        () => void atOnce.acknowledge(t.accountId, 'mail:labo2@bio.test', 'acknowledged'),
      ],
      [
        'written by another connection',
        () => {
          const other = Store.open({
            path: t.store.path,
            encryption: {
              kind: 'plaintext',
              acknowledged: true,
              reason: 'test du cas sans chiffrement',
            },
          });
          try {
            new Messages(other).upsertMessage(
              {
                id: '<ailleurs@bio.test>',
                channel: 'mail',
                from: { address: 'labo0@bio.test', kind: 'email' },
                to: [],
                date: at(0),
                subject: 'Écrit ailleurs',
                bodyText: 'Hémoglobine : 13,5 g/dl.',
                attachments: [],
              },
              { folderId: t.inbox.id },
            );
            new Messages(other).setFlags(keys[7]!, { deleted: true });
            new Messages(other).upsertMessage(
              {
                id: '<m-8@cabinet.test>',
                channel: 'mail',
                from: { address: 'labo2@bio.test', kind: 'email' },
                to: [],
                date: at(4),
                subject: 'Message 8',
                bodyText: 'Glycémie à jeun : 3,05 g/l.\nConclusion : à recontrôler.',
                attachments: [],
              },
              { folderId: t.inbox.id },
            );
          } finally {
            other.close();
          }
        },
      ],
      [
        'a message arrives after that',
        () => void add(next++, 'labo2@bio.test', 'Conclusion : à recontrôler.', 0),
      ],
    ];
    for (const [step, change] of steps) {
      change();
      await compare(step);
    }
  } finally {
    t.close();
  }
});

test("a large sender's digest is built in steps the review hands the event loop back between", async () => {
  const t = openTestStore();
  try {
    for (let i = 0; i < 120; i++)
      t.add({
        id: `<labo-${i}@bio.test>`,
        from: { address: 'labo@bio.test', kind: 'email', name: 'Laboratoire' },
        subject: `Résultats ${i}`,
        bodyText: `Glycémie à jeun : 1,${i % 90} g/l.\nConclusion : ${i % 7 === 0 ? 'à recontrôler' : 'normale'}.`,
        date: at(1 + (i % 30)),
      });
    // Where the review paused: inside a digest half built, or between digests.
    let building = false;
    let pausesInside = 0;
    const service = new AgentService(t.store, {
      journal: () => {},
      digestBuilder: function* (group, options) {
        building = true;
        const digest = yield* buildDigestInSteps(group, options);
        building = false;
        return digest;
      },
      reviewPause: async () => {
        if (building) pausesInside++;
        await new Promise((resolve) => setImmediate(resolve));
      },
    });
    const inSteps = await service.reviewSoon(t.accountId, { by: 'sender' });
    assert.ok(
      pausesInside >= 3,
      `the 120 messages' digest handed back ${pausesInside} times while built`,
    );
    const atOnce = new AgentService(t.store, {
      journal: () => {},
      digestBuilder: buildDigest,
    }).review(t.accountId, { by: 'sender' });
    assert.deepEqual(inSteps, atOnce);
    assert.equal(inSteps[0]!.digest.messageCount, 120);
  } finally {
    t.close();
  }
});
