import { test } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import { readEml } from './eml.ts';
import { mailSource } from './test-mailbox.ts';

test('.eml files: a folder read within the window and cap, sorted by date, named by file when no Message-ID', async () => {
  const dir = tempDir('pravelon-eml-');
  try {
    const day = 86_400_000;
    const write = (name: string, daysAgo: number, messageId?: string) =>
      writeFileSync(
        join(dir.path, name),
        mailSource({
          from: 'labo@bio.test',
          subject: name,
          date: new Date(Date.now() - daysAgo * day),
          ...(messageId ? { messageId } : {}),
        }),
      );
    write('b.eml', 1);
    write('a.eml', 3, 'a@bio.test');
    write('vieux.eml', 90);
    writeFileSync(join(dir.path, 'notes.txt'), 'pas un message');
    const since = new Date(Date.now() - 30 * day);
    const all = await readEml(dir.path, { since, limit: 10 });
    assert.deepEqual(
      all.map((m) => [m.subject, m.id]),
      [
        ['a.eml', '<a@bio.test>'],
        ['b.eml', 'b.eml'],
      ],
    );
    assert.deepEqual(
      (await readEml(dir.path, { since, limit: 1 })).map((m) => m.subject),
      ['b.eml'],
    );
    await assert.rejects(readEml(dir.path, { since, limit: 0 }), /Plafond invalide \(0\)/);
  } finally {
    dir.remove();
  }
});
