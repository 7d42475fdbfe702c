// A review longer than one page in the real page (Chromium) against the real
// built PRAVELON: the first page shows at once, and reading down the list
// brings the rest below it, in the order of the whole list.

import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { tempDir } from '@voldrane/testkit';
import { Accounts, Folders, Messages, Store } from '@voldrane/pravelon-store';
import { runPravelon, type PravelonRun } from '@pravelon/app-agent/test-process';
import { chromiumForSuite } from './chromium-suite.ts';

const SENDERS = 47;
const day = 86_400_000;
const data = tempDir('pravelon-review-pages-');
let run: PravelonRun;
const chromium = chromiumForSuite();
let accountId: string;

before(async () => {
  const store = Store.open({
    path: join(data.path, 'pravelon.db'),
    encryption: {
      kind: 'plaintext',
      acknowledged: true,
      reason: 'développement — chiffrement désactivé explicitement via --sans-chiffrement',
    },
  });
  accountId = new Accounts(store).upsertAccount({
    address: 'dr.martin@cabinet.test',
    label: 'Cabinet',
    protocol: 'imap',
    channel: 'mail',
  }).id;
  const inbox = new Folders(store).upsertFolder({
    accountId,
    path: 'INBOX',
    name: 'INBOX',
    role: 'inbox',
  });
  const messages = new Messages(store);
  // Senders with one to four messages, some to verify: scores and dates differ.
  store.transaction(() => {
    for (let s = 0; s < SENDERS; s++)
      for (let m = 0; m <= s % 4; m++)
        messages.upsertMessage(
          {
            id: `<m-${s}-${m}@labo.test>`,
            channel: 'mail',
            from: { address: `labo${s}@bio.test`, kind: 'email', name: `Laboratoire ${s}` },
            to: [{ address: 'dr.martin@cabinet.test', kind: 'email' }],
            date: new Date(Date.now() - ((s * 7 + m) % 30) * day).toISOString(),
            subject: `Résultats ${s}.${m}`,
            bodyText: `Kaliémie : 4,${s % 10} mmol/l${s % 5 === 0 ? ', à vérifier' : ''}.`,
            attachments: [],
          },
          { folderId: inbox.id },
        );
  });
  store.close();
  run = await runPravelon({ dataDir: data.path });
});

after(async () => {
  await run?.stop();
  data.remove();
});

test('a long review comes a page at a time, in the order of the whole list', async () => {
  const whole = (await (
    await fetch(`${run.origin}/api/review?account=${accountId}`, {
      headers: await run.pageHeaders(),
    })
  ).json()) as { items: { digest: { key: string } }[] };
  assert.equal(whole.items.length, SENDERS);
  const expected = whole.items.map((i) => `${accountId}\u0000${i.digest.key}`);

  const page = await chromium.browser.newPage({
    viewport: { width: 1280, height: 800 },
    locale: 'fr-FR',
  });
  await page.goto(await run.entryLink());
  await page.waitForSelector('#rows .row');
  const shown = () =>
    page.$$eval('#rows .row', (rows) => rows.map((r) => (r as HTMLElement).dataset['key']!));
  const first = await shown();
  assert.ok(first.length < SENDERS, `one page first, not ${first.length} rows`);
  assert.deepEqual(first, expected.slice(0, first.length));

  // Reading down the list brings the next pages below the rows already there.
  for (let i = 0; i < 20 && (await shown()).length < SENDERS; i++) {
    await page.$eval('#rows', (box) => box.scrollTo(0, box.scrollHeight));
    await page.waitForTimeout(300);
  }
  assert.deepEqual(await shown(), expected);
  await page.close();
});
