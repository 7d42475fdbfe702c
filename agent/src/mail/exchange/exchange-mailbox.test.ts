import assert from 'node:assert/strict';
import { test } from 'node:test';
import {
  ExchangeCapabilityError,
  ExchangeFolderTransferStoppedError,
  ExchangeMessageNotFoundError,
} from './exchange-errors.ts';
import { ExchangeMailbox } from './exchange-mailbox.ts';
import { itemKeywords } from './item-envelope.ts';
import { MemoryItemClient } from './memory-item-client.ts';

function mailbox(options: ConstructorParameters<typeof MemoryItemClient>[0] = {}) {
  const client = new MemoryItemClient(options);
  client.folder('inbox', 'Boîte de réception', 'root', { wellKnown: 'inbox' });
  client.folder('junk', 'Courrier indésirable', 'root', { wellKnown: 'junkemail' });
  client.folder('sent', 'Éléments envoyés', 'root', { wellKnown: 'sentitems' });
  client.folder('ab', 'A/B', 'inbox');
  client.folder('projets', 'Projets', 'inbox');
  client.folder('fake-archive', '#Archive', 'root');
  client.folder('a-root', 'Archive en ligne', null, { mailbox: 'archive' });
  client.folder('a-inbox', 'Inbox', 'a-root', {
    mailbox: 'archive',
    wellKnown: 'archiveinbox',
    archiveTwinOf: 'inbox',
  });
  client.folder('a-projets', 'projets', 'a-inbox', { mailbox: 'archive' });
  client.folder('a-autre', 'Autre', 'a-root', { mailbox: 'archive' });
  return { client, box: new ExchangeMailbox('acc', client) };
}

test('paths write "/" in names as "∕", name the inbox INBOX and the archive root after the taken "#Archive"', async () => {
  const { client, box } = mailbox();
  const listed = await box.listMailboxes();
  const paths = listed.map((m) => m.path);
  assert.ok(paths.includes('INBOX/A∕B'));
  assert.ok(paths.includes('#Archive 2/Inbox/projets'));
  assert.ok(!paths.includes('#Archive 2'), 'the archive root is a namespace, not a folder');
  assert.equal(listed.find((m) => m.path === 'Éléments envoyés')?.specialUse, '\\Sent');
  assert.deepEqual((box.namespaces as { archive: unknown[] }).archive, [
    { prefix: '#Archive 2/', delimiter: '/', bankTransfer: false },
  ]);
  await box.renameMailbox('INBOX/A∕B', 'INBOX/C∕D');
  assert.deepEqual(client.calls, ['rename ab to C/D']);
  await assert.rejects(box.deleteMailbox('#Archive 2'), /racine de l'archive en ligne/);
  await assert.rejects(box.fetchUidSnapshot('Nulle part'), /Dossier introuvable : "Nulle part"\./);
});

test('snapshots give synthetic UIDs, keywords from item properties, and bodies by UID', async () => {
  const { client, box } = mailbox();
  const id = client.add('inbox', 'Subject: Bilan\r\n\r\nTexte');
  const snapshot = await box.fetchUidSnapshot('INBOX');
  assert.equal(snapshot.uidValidity, 1);
  assert.equal(snapshot.uids.length, 1);
  const uid = snapshot.uids[0]!;
  assert.equal(snapshot.uidNext, uid + 1);
  assert.equal((await box.fetchBody('INBOX', uid)).toString(), 'Subject: Bilan\r\n\r\nTexte');
  await box.setFlags('INBOX', [uid], { seen: true });
  assert.equal(client.items.get(id)!.read, true);
  const again = await box.fetchUidSnapshot('INBOX');
  assert.deepEqual(again.flags[uid], ['\\Seen'], 'a known item that changed is read again in full');
  await assert.rejects(box.fetchBody('INBOX', uid + 1), ExchangeMessageNotFoundError);
});

test('colliding item ids get distinct UIDs and a UIDVALIDITY other than 1', async () => {
  const { client, box } = mailbox();
  client.add('inbox', undefined, 'id522789');
  client.add('inbox', undefined, 'id739192');
  const snapshot = await box.fetchUidSnapshot('INBOX');
  assert.equal(new Set(snapshot.uids).size, 2);
  assert.notEqual(snapshot.uidValidity, 1);
});

test('moves to the archive twin archive the items; to another archive folder they are transferred', async () => {
  const { client, box } = mailbox({ archive: true, transfer: true });
  await box.listMailboxes();
  client.add('projets');
  client.add('projets');
  const { uids } = await box.fetchUidSnapshot('INBOX/Projets');
  await box.moveMessages('INBOX/Projets', [uids[0]!], '#Archive 2/Inbox/projets');
  assert.match(client.calls.at(-1)!, /^archive item-\d+ from projets$/);
  await box.moveMessages('INBOX/Projets', [uids[1]!], '#Archive 2/Autre');
  assert.deepEqual(client.calls.slice(-2), ['transfer 1 to a-autre', 'delete 1']);
  assert.equal([...client.items.values()].filter((i) => i.folderId === 'a-autre').length, 1);
});

test('without archive or transfer ability a move across is refused with the move refusal', async () => {
  const { client, box } = mailbox();
  await box.listMailboxes();
  client.add('projets');
  const { uids } = await box.fetchUidSnapshot('INBOX/Projets');
  const refusal = box.moveRefusal('INBOX/Projets', '#Archive 2/Autre');
  assert.match(refusal!, /^Impossible de déplacer ces messages entre la boîte et son archive/);
  await assert.rejects(box.moveMessages('INBOX/Projets', uids, '#Archive 2/Autre'), {
    message: refusal,
  });
});

test('a folder transfer stopped after its second batch reports 200 messages passed', async () => {
  const { client } = mailbox({ transfer: true });
  for (let i = 0; i < 250; i++) client.add('projets');
  const progress: number[] = [];
  const box = new ExchangeMailbox('acc', client, {
    onFolderTransfer: (p) => progress.push(p.done),
    stopRequested: () => progress.length >= 3,
  });
  await box.listMailboxes();
  await assert.rejects(
    box.renameMailbox('INBOX/Projets', '#Archive 2/Projets'),
    (e: Error) =>
      e instanceof ExchangeFolderTransferStoppedError &&
      e.message ===
        'Transfert de dossier arrêté : "INBOX/Projets" → "#Archive 2/Projets", 200 message(s) passé(s) sur 250 ; le reste est toujours dans le dossier d\'origine.',
  );
  assert.deepEqual(progress, [0, 100, 200]);
  assert.equal([...client.items.values()].filter((i) => i.folderId === 'projets').length, 50);
});

test('flag changes are checked in order before anything is sent', async () => {
  const { client, box } = mailbox();
  client.add('inbox');
  const { uids } = await box.fetchUidSnapshot('INBOX');
  const cases: [Record<string, unknown>, RegExp][] = [
    [{ flagComplete: true, flagged: true, flagDue: 'x' }, /Marquer comme terminé/],
    [{ flagged: false, flagDue: '2026-05-01' }, /L'échéance du suivi/],
    [{ flagged: true, flagDue: '2026-05-01', flagStart: '2026-06-01' }, /Le début du suivi/],
    [{ flagReminder: 'demain' }, /Le rappel du suivi/],
    [{ flagged: true, flagDue: '2026-05-01', flagReminderSnooze: true }, /Un rappel répété/],
    [{ inboxFocus: 'other', tags: { $label1: true } }, /Prioritaire/],
    [{ tags: { $label1: true } }, /Les étiquettes ne sont pas portées/],
  ];
  for (const [changes, text] of cases)
    await assert.rejects(
      box.setFlags('INBOX', uids, changes),
      (e: Error) => e instanceof ExchangeCapabilityError && text.test(e.message),
    );
  const withCategories = mailbox({ categories: true });
  withCategories.client.add('inbox');
  const snap = await withCategories.box.fetchUidSnapshot('INBOX');
  await assert.rejects(
    withCategories.box.setFlags('INBOX', snap.uids, { tags: { dossier: true } }),
    /« dossier » n'a pas de catégorie/,
  );
  assert.deepEqual(client.calls, []);
});

test('categories become tags, and a change of the custom tags marks their items for re-reading', async () => {
  let custom = [{ keyword: 'urgent', name: 'Urgent', color: 'red' as const }];
  const client = new MemoryItemClient({ categories: true });
  client.folder('inbox', 'Inbox', 'root', { wellKnown: 'inbox' });
  const box = new ExchangeMailbox('acc', client, { customTags: () => custom });
  const id = client.add('inbox');
  const { uids } = await box.fetchUidSnapshot('INBOX');
  await box.setFlags('INBOX', uids, { tags: { urgent: true, $label2: true } });
  assert.deepEqual(client.items.get(id)!.categories, ['Urgent', 'Work']);
  const read = await box.fetchUidSnapshot('INBOX');
  assert.deepEqual(read.flags[uids[0]!], ['$label2', 'urgent']);
  assert.equal(box.refreshCategoryTags(), 0);
  custom = [];
  assert.equal(box.refreshCategoryTags(), 1);
  assert.deepEqual((await box.fetchUidSnapshot('INBOX')).flags[uids[0]!], ['$label2']);
});

test('item keywords follow the flag, completion, last verb and focus encodings', () => {
  const base = { read: false, draft: false, categories: [] as string[] };
  const cases: [Parameters<typeof itemKeywords>[0], boolean, string[]][] = [
    [
      {
        ...base,
        read: true,
        flag: {
          status: 'flagged',
          due: '2026-05-02T00:00:00Z',
          start: '2026-05-01T00:00:00Z',
          reminder: '2026-05-02T08:00Z',
        },
      },
      false,
      [
        '\\Seen',
        '\\Flagged',
        '$OutlookFlagDue:2026-05-02',
        '$OutlookFlagStart:2026-05-01',
        '$OutlookFlagReminder:2026-05-02T08:00Z',
      ],
    ],
    [
      { ...base, flag: { status: 'flagged', reminder: '2026-05-02T08:00Z' }, lastVerb: 'reply' },
      true,
      ['\\Flagged'],
    ],
    [
      {
        ...base,
        flag: { status: 'complete', completed: '2026-05-03T10:00:00Z' },
        lastVerb: 'forward',
      },
      false,
      ['$OutlookFlagComplete', '$OutlookFlagCompleted:2026-05-03', '$Forwarded'],
    ],
    [
      {
        ...base,
        draft: true,
        flag: { status: 'notFlagged' },
        inferenceClassification: 'other',
        categories: ['to do'],
      },
      false,
      ['\\Draft', '$OutlookOther', '$label4'],
    ],
  ];
  for (const [state, partial, keywords] of cases)
    assert.deepEqual(itemKeywords(state, [], partial), keywords);
});
