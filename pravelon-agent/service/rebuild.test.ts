import { test } from 'node:test';
import assert from 'node:assert/strict';
import { NO_FLAGS, type StoredAttachment, type StoredMessage } from '@voldrane/pravelon-store';
import { toRawMessage } from './rebuild.ts';

const stored = (bodyText: string, messageId?: string): StoredMessage => ({
  id: 'cle-1',
  accountId: 'a',
  folderId: 'f',
  channel: 'mail',
  ...(messageId ? { messageId } : {}),
  threadId: 't',
  date: '2026-03-01T08:00:00.000Z',
  from: { address: 'labo@bio.test', kind: 'email' },
  to: [],
  cc: [],
  bodyText,
  language: 'fr',
  size: 0,
  hasAttachments: true,
  flags: NO_FLAGS,
  references: [],
});
const attachment = (filename: string, text?: string): StoredAttachment => ({
  id: filename,
  messageId: 'cle-1',
  filename,
  contentType: 'application/pdf',
  size: 0,
  ...(text !== undefined ? { text, textSource: 'native' as const } : {}),
  archiveStatus: 'none',
});

test('the body is cut at the first header of an attachment that has text', () => {
  const cases: [string, StoredAttachment[], string][] = [
    [
      'Bonjour\n\n[cr.pdf]\nGlycémie 1,2 g/l',
      [attachment('cr.pdf', 'Glycémie 1,2 g/l')],
      'Bonjour',
    ],
    ['[cr.pdf]\nGlycémie', [attachment('cr.pdf', 'Glycémie')], ''],
    // A header line written in the body itself, for an attachment never read, stays body.
    [
      'Voir [scan.pdf] ci-joint\n\n[scan.pdf]\nrien',
      [attachment('scan.pdf')],
      'Voir [scan.pdf] ci-joint\n\n[scan.pdf]\nrien',
    ],
    [
      'Corps\n\n[b.txt]\nB\n\n[a.txt]\nA',
      [attachment('a.txt', 'A'), attachment('b.txt', 'B')],
      'Corps',
    ],
  ];
  for (const [text, attachments, body] of cases)
    assert.equal(toRawMessage(stored(text), attachments).bodyText, body, text);
});

test('the identity is the Message-ID when there is one, else the store key', () => {
  assert.equal(toRawMessage(stored('x', '<m@bio.test>')).id, '<m@bio.test>');
  const raw = toRawMessage(stored('x'), [attachment('cr.pdf', 'texte'), attachment('scan.pdf')]);
  assert.equal(raw.id, 'cle-1');
  assert.deepEqual(raw.attachments, [
    { filename: 'cr.pdf', contentType: 'application/pdf', text: 'texte', textSource: 'native' },
    { filename: 'scan.pdf', contentType: 'application/pdf' },
  ]);
});
