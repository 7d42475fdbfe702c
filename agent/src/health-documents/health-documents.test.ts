import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { pythonZip } from '@voldrane/xdm/test-archives';
import type { MimeAttachment } from '../mail/mime.ts';
import { OfflineCache } from '../cache/offline-cache.ts';
import { MemoryOfflineStore } from '../stores/offline.ts';
import { AWAITING_HEALTH_DOCUMENTS, readHealthDocuments } from './health-documents.ts';

const REPORT = readFileSync(
  new URL('../../../pravelon-agent/xdm/fixtures/compte-rendu.xml', import.meta.url),
  'utf8',
);

const attachment = (filename: string, mimeType: string, bytes: Uint8Array): MimeAttachment => ({
  filename,
  mimeType,
  size: bytes.length,
  contentBase64: Buffer.from(bytes).toString('base64'),
});

test('which messages await the reading of their archives', () => {
  const cache = new OfflineCache(new MemoryOfflineStore());
  const cases: [string, Record<string, unknown>, boolean][] = [
    [
      'a zip by its name',
      { attachments: [{ filename: 'CR.ZIP', mimeType: 'application/octet-stream', size: 10 }] },
      true,
    ],
    [
      'a zip by its type',
      { attachments: [{ filename: 'paquet', mimeType: 'application/x-zip-compressed', size: 10 }] },
      true,
    ],
    [
      'no archive',
      { attachments: [{ filename: 'cr.pdf', mimeType: 'application/pdf', size: 10 }] },
      false,
    ],
    [
      'too large',
      {
        attachments: [
          { filename: 'gros.zip', mimeType: 'application/zip', size: 10 * 1024 * 1024 + 1 },
        ],
      },
      false,
    ],
    ['examined already', { documents: '[]' }, false],
    ['a local copy', { pending: 1, uid: null }, false],
  ];
  for (const [name, c, expected] of cases) {
    const attachments = (c.attachments as unknown[]) ?? [
      { filename: 'cr.zip', mimeType: 'application/zip', size: 10 },
    ];
    cache.db.run(
      `INSERT INTO messages (id, folder_id, uid, subject, from_json, to_json, date, flags_json, size, pending,
         has_attachments, attachments_json, health_documents_json)
       VALUES (?, 'a:INBOX', ?, '', '[]', '[]', '', '{}', 0, ?, 1, ?, ?)`,
      name,
      'uid' in c ? c.uid : 1,
      c.pending ?? 0,
      JSON.stringify(attachments),
      c.documents ?? null,
    );
    const row = cache.db.get<{ n: number }>(
      `SELECT count(*) AS n FROM messages WHERE id = ? AND ${AWAITING_HEALTH_DOCUMENTS}`,
      name,
    );
    assert.equal(row!.n === 1, expected, name);
  }
});

test('one archive that inflates too far gives nothing; the others of the message are still read', async () => {
  const good = pythonZip([{ name: 'IHE_XDM/SUBSET01/DOC0001.XML', data: REPORT }]);
  const bomb = pythonZip([
    { name: 'IHE_XDM/SUBSET01/DOC0001.XML', data: REPORT },
    { name: 'IHE_XDM/SUBSET01/DOC0002.XML', zeros: 9 * 1024 * 1024 },
  ]);
  const documents = await readHealthDocuments([
    attachment('bombe.zip', 'application/zip', bomb),
    attachment('note.txt', 'text/plain', Buffer.from('texte')),
    attachment('cr.zip', 'application/zip', good),
    attachment('abime.zip', 'application/zip', Buffer.from('PK\u0003\u0004 abîmé')),
  ]);
  assert.equal(documents.length, 1);
  assert.equal(documents[0]!.type?.code, '11502-2');
  assert.equal(documents[0]!.createdAt, '2026-03-14T09:30');
  assert.equal('body' in documents[0]!, false);
});
