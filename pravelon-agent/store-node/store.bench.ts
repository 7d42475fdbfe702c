/**
 * Store throughput on an encrypted file: ingest a generated corpus (100,000
 * messages by default), then run full-text and document searches.
 * Run: node pravelon-agent/store-node/store.bench.ts [count]
 * Prints rows per second, query latency (median and p95) and file size.
 */

import { statSync } from 'node:fs';
import { join } from 'node:path';
import { tempDir } from '@voldrane/testkit';
import { generateCorpus } from '@voldrane/pravelon-core';
import {
  Accounts,
  Folders,
  MailSearch,
  Messages,
  Store,
  encryptedDriver,
  newKey,
} from './index.ts';

const count = Number(process.argv[2] ?? 100_000);
const dir = tempDir('pravelon-bench-');
try {
  const path = join(dir.path, 'pravelon.db');
  const store = Store.open({
    path,
    encryption: { kind: 'driver', driver: encryptedDriver({ key: newKey() }) },
  });
  const messages = new Messages(store);
  const mailSearch = new MailSearch(store);
  const account = new Accounts(store).upsertAccount({
    address: 'moi@cabinet.fr',
    label: 'Cabinet',
    protocol: 'imap',
    channel: 'mail',
  });
  const inbox = new Folders(store).upsertFolder({
    accountId: account.id,
    path: 'INBOX',
    name: 'INBOX',
    role: 'inbox',
  });

  const corpus = generateCorpus(count, { seed: 7 });
  const started = process.hrtime.bigint();
  const BATCH = 1000;
  for (let i = 0; i < corpus.length; i += BATCH) {
    store.transaction(() => {
      for (let j = i; j < Math.min(i + BATCH, corpus.length); j++) {
        messages.upsertMessage(corpus[j]!, { folderId: inbox.id, uid: j + 1 });
      }
    });
  }
  const ingestSeconds = Number(process.hrtime.bigint() - started) / 1e9;
  store.db.exec('PRAGMA wal_checkpoint(TRUNCATE)');

  const queries = [
    'glycémie',
    'rendez-vous',
    'facture',
    'créatinine',
    'TESTE Alpha',
    'urgent',
    'kyste',
    'résultat partiel',
    'invoice',
    'zzzz introuvable',
  ];
  const latencies: number[] = [];
  for (let round = 0; round < 10; round++) {
    for (const q of queries) {
      const t = process.hrtime.bigint();
      mailSearch.search(account.id, q);
      latencies.push(Number(process.hrtime.bigint() - t) / 1e6);
    }
  }
  const docLatencies: number[] = [];
  for (const q of ['mm', 'Kyste', '%', 'EUR']) {
    const t = process.hrtime.bigint();
    mailSearch.searchDocuments(account.id, q);
    docLatencies.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  const pct = (list: number[], p: number) => {
    const sorted = [...list].sort((a, b) => a - b);
    return Number(sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))]!.toFixed(2));
  };
  store.close();
  console.log(
    JSON.stringify({
      messages: count,
      ingestSeconds: Number(ingestSeconds.toFixed(1)),
      rowsPerSecond: Math.round(count / ingestSeconds),
      searchMedianMs: pct(latencies, 0.5),
      searchP95Ms: pct(latencies, 0.95),
      documentSearchMedianMs: pct(docLatencies, 0.5),
      fileMiB: Number((statSync(path).size / 1048576).toFixed(1)),
    }),
  );
} finally {
  dir.remove();
}
