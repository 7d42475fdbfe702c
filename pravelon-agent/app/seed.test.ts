import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { Folders, Messages, Store } from '@voldrane/pravelon-store';
import { tempDir } from '@voldrane/testkit';
import { seedDemoStore } from './seed.ts';

test('the demonstration store: one account, three folders, the samples in the inbox', async () => {
  const dir = tempDir('pravelon-seed-');
  try {
    const samples = join(dir.path, 'eml');
    mkdirSync(samples);
    writeFileSync(
      join(samples, 'cr.eml'),
      'From: Laboratoire <labo@bio.example>\r\nTo: cabinet@demo.example\r\nSubject: Résultats\r\nDate: Tue, 10 Mar 2026 09:00:00 +0000\r\nMessage-ID: <cr@bio.example>\r\n\r\nGlycémie : 1,02 g/l.\r\n',
    );
    const path = join(dir.path, 'var', 'demo.db');
    assert.equal(await seedDemoStore(path, samples), 1);
    const store = Store.open({
      path,
      encryption: { kind: 'plaintext', acknowledged: true, reason: 'lecture du test' },
    });
    try {
      const folders = new Folders(store).folders(
        String(store.db.prepare('SELECT id FROM accounts').get()!['id']),
      );
      assert.deepEqual(folders.map((f) => [f.path, f.name, f.role]).sort(), [
        ['Archive', 'Archives', 'archive'],
        ['INBOX', 'Réception', 'inbox'],
        ['Trash', 'Corbeille', 'trash'],
      ]);
      const inbox = folders.find((f) => f.path === 'INBOX')!;
      assert.equal(new Messages(store).listMessages(inbox.id).length, 1);
    } finally {
      store.close();
    }
  } finally {
    dir.remove();
  }
});
