import { test } from 'node:test';
import assert from 'node:assert/strict';
import { MemoryLocalMailboxStore } from '../stores/local-mailbox.ts';
import { LocalMailboxConnection } from './local-mailbox-connection.ts';

const source = Buffer.from(
  [
    'Message-ID: <a1@cabinet.example>',
    'References: <r0@x> <r1@x>',
    'From: "Dupont, Anne" <anne@example.org>',
    'To: b@example.org, =?UTF-8?Q?C=C3=A9line?= <c@example.org>',
    'Subject: =?UTF-8?Q?R=C3=A9sultats?=',
    'Date: Tue, 3 Mar 2026 10:00:00 +0000',
    'Content-Type: text/plain; charset=utf-8',
    '',
    'Bonjour, voici les résultats.',
    '',
  ].join('\r\n'),
);

test('folders: standard ones, refusals, renames that carry sub-folders', async () => {
  const box = new LocalMailboxConnection('cabinet', new MemoryLocalMailboxStore());
  assert.deepEqual(
    (await box.listMailboxes()).map((m) => [m.path, m.specialUse]),
    [
      ['INBOX', null],
      ['Sent', '\\Sent'],
      ['Drafts', '\\Drafts'],
      ['Trash', '\\Trash'],
    ],
  );
  await box.createMailbox('Projets');
  await box.createMailbox('Projets/2025');
  await box.appendMessage('Projets/2025', source);
  await box.renameMailbox('Projets', 'Archives');
  assert.deepEqual((await box.listMailboxes()).map((m) => m.path).slice(4), [
    'Archives',
    'Archives/2025',
  ]);
  assert.equal((await box.fetchUidSnapshot('Archives/2025')).uids.length, 1);
  const refusals: [Promise<unknown>, string][] = [
    [box.createMailbox('Archives'), 'Dossier local déjà existant : "Archives".'],
    [
      box.renameMailbox('INBOX', 'Boîte'),
      'La boîte de réception locale ne se renomme pas : la relève y dépose.',
    ],
    [
      box.deleteMailbox('INBOX'),
      'La boîte de réception locale ne se supprime pas : la relève y dépose.',
    ],
    [
      box.deleteMailbox('Archives'),
      'Impossible de supprimer "Archives" : il contient des sous-dossiers.',
    ],
    [box.deleteMailbox('Nulle'), 'Dossier local inconnu : "Nulle".'],
    [box.fetchBody('INBOX', 9), 'Message local UID 9 introuvable dans "INBOX".'],
    [
      box.setFlags('INBOX', [1], { flagDue: '2026-01-01' }),
      'Échéance du suivi : une boîte locale ne porte pas de date sur un drapeau.',
    ],
  ];
  for (const [call, message] of refusals) await assert.rejects(call, { message });
});

test('messages: envelopes from the source, flags, moves, appends, and the watchers told', async () => {
  const box = new LocalMailboxConnection('cabinet', new MemoryLocalMailboxStore());
  const heard: string[] = [];
  box.idle('INBOX', () => heard.push('INBOX'));
  const stop = box.idle('Trash', () => heard.push('Trash'));
  const uid = box.deliver(source);
  const [envelope] = await box.fetchEnvelopes('INBOX', [uid]);
  assert.deepEqual(
    {
      messageId: envelope?.messageId,
      references: envelope?.references,
      subject: envelope?.subject,
      from: envelope?.from,
      to: envelope?.to,
      date: envelope?.date,
      size: envelope?.size,
      preview: envelope?.preview,
    },
    {
      messageId: '<a1@cabinet.example>',
      references: ['<r0@x>', '<r1@x>'],
      subject: 'Résultats',
      from: '"Dupont, Anne" <anne@example.org>',
      to: ['b@example.org', 'Céline <c@example.org>'],
      date: '2026-03-03T10:00:00.000Z',
      size: source.length,
      preview: 'Bonjour, voici les résultats.',
    },
  );
  await box.setFlags('INBOX', [uid], { seen: true, flagged: true, tags: { $label1: true } });
  await box.setFlags('INBOX', [uid], { flagged: false });
  assert.deepEqual((await box.fetchUidSnapshot('INBOX')).flags[uid], ['\\Seen', '$label1']);
  await box.moveMessages('INBOX', [uid], 'Trash');
  const trash = await box.fetchUidSnapshot('Trash');
  assert.deepEqual(trash.flags[trash.uids[0] as number], ['\\Seen', '$label1']);
  assert.deepEqual(await box.fetchBody('Trash', trash.uids[0] as number), source);
  assert.deepEqual((await box.fetchUidSnapshot('INBOX')).uids, []);
  stop();
  const draft = await box.appendMessage('Drafts', source, { draft: true, seen: true });
  assert.equal(draft, 1);
  assert.deepEqual(heard, ['INBOX', 'INBOX', 'INBOX', 'Trash', 'INBOX']);
});
