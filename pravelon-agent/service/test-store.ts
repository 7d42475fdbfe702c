/** An encrypted store with one mail account and its inbox and trash, for the service's tests. */

import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import type { RawMessage } from '@voldrane/pravelon-core';
import {
  Accounts,
  Folders,
  Messages,
  Store,
  encryptedDriver,
  type Folder,
} from '@voldrane/pravelon-store';

export interface TestStore {
  readonly store: Store;
  readonly accountId: string;
  readonly inbox: Folder;
  readonly trash: Folder;
  add(raw: Partial<RawMessage> & { id: string; bodyText: string }, folder?: Folder): string;
  close(): void;
}

export function openTestStore(options: { plaintext?: boolean } = {}): TestStore {
  const dir = tempDir('pravelon-service-');
  const path = join(dir.path, 'pravelon.db');
  const store = options.plaintext
    ? Store.open({
        path,
        encryption: {
          kind: 'plaintext',
          acknowledged: true,
          reason: 'test du cas sans chiffrement',
        },
      })
    : Store.open({
        path,
        encryption: { kind: 'driver', driver: encryptedDriver({ key: '03'.repeat(32) }) },
      });
  const accountId = new Accounts(store).upsertAccount({
    address: 'dr.martin@cabinet.test',
    label: 'Cabinet',
    protocol: 'imap',
    channel: 'mail',
  }).id;
  const folders = new Folders(store);
  const inbox = folders.upsertFolder({ accountId, path: 'INBOX', name: 'INBOX', role: 'inbox' });
  const trash = folders.upsertFolder({ accountId, path: 'Trash', name: 'Trash', role: 'trash' });
  const messages = new Messages(store);
  return {
    store,
    accountId,
    inbox,
    trash,
    add(raw, folder = inbox) {
      return messages.upsertMessage(
        {
          channel: 'mail',
          from: { address: 'labo@bio.test', kind: 'email', name: 'Laboratoire' },
          to: [{ address: 'dr.martin@cabinet.test', kind: 'email' }],
          date: new Date().toISOString(),
          subject: 'Résultats',
          attachments: [],
          ...raw,
        },
        { folderId: folder.id },
      ).id;
    },
    close() {
      store.close();
      dir.remove();
    },
  };
}
