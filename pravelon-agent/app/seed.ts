/**
 * Development tool: fills a demonstration store without any real mailbox,
 * from the synthetic `.eml` samples (not delivered; none means an empty inbox).
 *   node pravelon-agent/app/seed.ts [store path, var/demo.db by default]
 */

import { existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createDefaultAttachmentExtractor } from '@voldrane/pravelon-extraction';
import { readEml } from '@voldrane/pravelon-ingestion';
import { Accounts, Folders, Messages, openEncryptedStore } from '@voldrane/pravelon-store';

export const SAMPLES = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'samples', 'eml');

/** The number of messages stored. */
export async function seedDemoStore(path: string, samples = SAMPLES): Promise<number> {
  mkdirSync(dirname(path), { recursive: true });
  const { store } = await openEncryptedStore({ path, plaintextReason: 'démonstration locale' });
  try {
    const accountId = new Accounts(store).upsertAccount({
      address: 'cabinet@demo.example',
      label: 'Cabinet',
      protocol: 'imap',
      channel: 'mail',
    }).id;
    const folders = new Folders(store);
    const inbox = folders.upsertFolder({
      accountId,
      path: 'INBOX',
      name: 'Réception',
      role: 'inbox',
    });
    folders.upsertFolder({ accountId, path: 'Trash', name: 'Corbeille', role: 'trash' });
    folders.upsertFolder({ accountId, path: 'Archive', name: 'Archives', role: 'archive' });
    if (!existsSync(samples)) return 0;
    const raws = await readEml(samples, {
      since: new Date(0),
      limit: Number.MAX_SAFE_INTEGER,
      extractAttachment: createDefaultAttachmentExtractor(),
    });
    const messages = new Messages(store);
    for (const raw of raws) messages.upsertMessage(raw, { folderId: inbox.id });
    return raws.length;
  } finally {
    store.close();
  }
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const count = await seedDemoStore(resolve(process.argv[2] ?? join('var', 'demo.db')));
  console.log(`${count} message(s) dans le magasin de démonstration.`);
}
