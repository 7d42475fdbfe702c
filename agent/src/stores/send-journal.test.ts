import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import test from 'node:test';
import { tempDir } from '@voldrane/testkit';
import { readSendJournal, SendJournal, sendMarksPath, type JournalSend } from './send-journal.ts';

const key = randomBytes(32).toString('hex');

function send(id: string, attachmentBytes: number): JournalSend {
  return {
    id,
    createdAt: '2026-12-17T08:00:00.000Z',
    attempts: 0,
    uncertain: false,
    payload: {
      kind: 'send',
      message: {
        subject: id,
        attachments: [{ contentBase64: 'QUJD'.repeat(attachmentBytes / 4) }],
      },
    },
  };
}

function marksOf(path: string): Record<string, [number, boolean]> {
  const read = readSendJournal(path, key);
  assert.equal(read.state, 'read');
  return Object.fromEntries(
    read.state === 'read' ? read.sends.map((s) => [s.id, [s.attempts, s.uncertain]]) : [],
  );
}

test('marking a large send before an attempt leaves the written sends alone, and reads back', () => {
  const dir = tempDir('voldrane-send-journal-');
  try {
    const path = join(dir.path, 'compte.offline.sends');
    const journal = new SendJournal(path, key);
    journal.put(send('scanner', 4 * 1_048_576));
    const written = readFileSync(path);

    journal.update('scanner', () => ({ uncertain: true }));
    journal.update('scanner', (s) => ({ attempts: s.attempts + 1 }));
    assert.ok(readFileSync(path).equals(written), 'the sends are not written again');
    assert.ok(existsSync(sendMarksPath(path)));
    assert.deepEqual(marksOf(path), { scanner: [1, true] });

    // A send that comes writes the sends whole, with the marks they carry.
    journal.put(send('courrier', 16));
    assert.equal(existsSync(sendMarksPath(path)), false);
    assert.deepEqual(marksOf(path), { scanner: [1, true], courrier: [0, false] });

    // A change of the message itself is no mark.
    journal.update('courrier', (s) => ({ payload: { ...s.payload, subject: 'relu' } }));
    const reread = readSendJournal(path, key);
    assert.equal(
      reread.state === 'read' &&
        (reread.sends.find((s) => s.id === 'courrier')?.payload as { subject?: string }).subject,
      'relu',
    );
  } finally {
    dir.remove();
  }
});

test('marks that cannot be read hold every send for the user; sends that cannot be read are unreadable', () => {
  const dir = tempDir('voldrane-send-journal-');
  try {
    const path = join(dir.path, 'compte.offline.sends');
    const journal = new SendJournal(path, key);
    journal.put(send('a', 16));
    journal.put(send('b', 16));
    journal.update('a', () => ({ attempts: 2 }));
    // Marks sealed under another store key, as a copied file would be.
    const otherPath = join(dir.path, 'autre.offline.sends');
    const other = new SendJournal(otherPath, randomBytes(32).toString('hex'));
    other.put(send('a', 16));
    other.update('a', () => ({ attempts: 5 }));
    const spoilt = [
      '',
      '{"version":1',
      JSON.stringify({ version: 1, iv: 'x', content: 'y' }),
      readFileSync(sendMarksPath(otherPath), 'utf8'),
    ];
    for (const text of spoilt) {
      writeFileSync(sendMarksPath(path), text);
      assert.deepEqual(marksOf(path), { a: [0, true], b: [0, true] }, text.slice(0, 40));
    }
    writeFileSync(path, 'abîmé');
    assert.deepEqual(readSendJournal(path, key), { state: 'unreadable' });
  } finally {
    dir.remove();
  }
});
