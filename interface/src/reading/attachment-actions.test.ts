// Removing attachments from the open message: a copy without them replaces it.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { textToBase64 } from '@voldrane/contract/base64';
import { setup, opened } from './testing/pane-setup.ts';

test('removing an attachment deposits a copy without it, sends the original to the trash and opens the copy', async () => {
  const shown: { accountId: string; messageId: string }[] = [];
  const source =
    'From: Anne <anne@clinique.example>\r\nTo: cabinet@morvan.example\r\nSubject: Docs\r\nMessage-ID: <d1@clinique.example>\r\n' +
    'MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary="b"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nVoici\r\n' +
    '--b\r\nContent-Type: application/pdf; name="cr.pdf"\r\nContent-Disposition: attachment; filename="cr.pdf"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQK\r\n--b--\r\n';
  const { reading, calls, target, el } = setup({
    messages: {
      m2: {
        id: 'm2',
        folder: 'INBOX',
        from: ['Anne <anne@clinique.example>'],
        text: 'Voici',
        seen: true,
        flagged: true,
        messageId: '<d1@clinique.example>',
        attachments: [{ id: '1', filename: 'cr.pdf', mimeType: 'application/pdf', size: 9 }],
      },
    },
    answer: ({ method }) =>
      method === 'getRawMessage'
        ? { dataBase64: textToBase64(source) }
        : method === 'depositMessages'
          ? { deposited: 1, failed: 0 }
          : method === 'listMessages'
            ? [{ id: 'm2' }, { id: 'm7' }]
            : undefined,
    openCopy: (place) => shown.push(place),
  });
  const folders = [...target('m2').folders, { path: 'Trash', specialUse: 'trash' }];
  await reading.open({ ...target('m2'), folders });
  await reading.runAction(
    'message.removeAttachments',
    el({ 'data-message-id': 'm2', 'data-attachment-id': '1' }),
  );
  await reading.runAction('message.confirmRemoveAttachments', el({ 'data-message-id': 'm2' }));
  const deposit = calls.find((c) => c.method === 'depositMessages')!.params;
  assert.equal(deposit.folder, 'INBOX');
  assert.equal(deposit.messages[0].flagged, true);
  const raw = Buffer.from(deposit.messages[0].dataBase64, 'base64').toString('latin1');
  assert.match(raw, /^X-Mozilla-Altered: AttachmentDeleted/);
  assert.doesNotMatch(raw, /JVBERi0xLjQK/);
  assert.deepEqual(calls.find((c) => c.method === 'moveMessage')!.params.destFolder, 'Trash');
  assert.equal(opened(reading).options.removal?.outcome, 'done');
  // The new copy is found by its Message-ID beside the old one.
  assert.deepEqual(calls.find((c) => c.method === 'listMessages')!.params, {
    accountId: 'a1',
    folder: 'INBOX',
    options: { messageId: '<d1@clinique.example>', limit: 10 },
  });
  assert.deepEqual(shown, [{ accountId: 'a1', messageId: 'm7' }]);
});
