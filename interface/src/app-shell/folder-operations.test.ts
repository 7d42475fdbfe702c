import assert from 'node:assert/strict';
import { test } from 'node:test';
import { createAgentCaller } from '../host/agent-caller.ts';
import { createAgentClient } from '../host/agent-client.ts';
import type { ShellBridge } from '../host/shell-bridge.ts';
import { en } from '../i18n/en/index.ts';
import { readMbox } from '../mail/message-files.ts';
import {
  depositBatches,
  exportFileName,
  exportFolder,
  formatSize,
  importFiles,
  importLocalFolders,
  quotaLevel,
  toggleFavorite,
  type FavoriteFolder,
} from './folder-operations.ts';

const t = (key: string, params: Record<string, string | number> = {}) =>
  `${key.split('.').at(-1)}:${Object.values(params).join(',')}`;
const bytes = (n: number) => new Uint8Array(n);

test('the export file name is cleaned, cut to 80 characters and ends in .mbox', () => {
  const cases: [string, string][] = [
    ['Cardiologie', 'Cardiologie.mbox'],
    ['a/b\\c:d*e?f"g<h>i|j', 'a b c d e f g h i j.mbox'],
    ['  ..Patients\u0007 2026.. ', 'Patients 2026.mbox'],
    ['...', 'folder.mbox'],
    ['x'.repeat(100), `${'x'.repeat(80)}.mbox`],
  ];
  for (const [name, want] of cases) assert.equal(exportFileName(name), want, name);
});

test('deposits go in batches of at most 25 messages and 8 MiB, one message at least', () => {
  const mib = 1024 * 1024;
  const sizes = (list: number[]) =>
    depositBatches(list.map((n) => ({ raw: bytes(n) }))).map((b) => b.length);
  assert.deepEqual(sizes(Array(60).fill(10)), [25, 25, 10]);
  assert.deepEqual(sizes([3 * mib, 3 * mib, 3 * mib, 1]), [2, 2]);
  assert.deepEqual(sizes([9 * mib, 1, 9 * mib]), [1, 1, 1]);
});

test('quota levels and sizes follow the thresholds and base 1,024', () => {
  assert.deepEqual([0.5, 0.8, 0.949, 0.95, 1.2].map(quotaLevel), [
    'ok',
    'warning',
    'warning',
    'full',
    'full',
  ]);
  const cases: [number, string, string][] = [
    [512, 'en', 'B:512'],
    [1536, 'en', 'KB:1.5'],
    [1536, 'fr', 'KB:1,5'],
    [50 * 1024 * 1024, 'en', 'MB:50'],
    [2.25 * 1024 ** 3, 'en', 'GB:2.2'],
  ];
  for (const [n, locale, want] of cases) assert.equal(formatSize(n, locale, t), want);
});

test('a 51st favourite is refused; a present one is removed', () => {
  const list: FavoriteFolder[] = Array.from({ length: 50 }, (_, i) => ({
    accountId: 'a',
    path: `F${i}`,
  }));
  assert.deepEqual(toggleFavorite(list, { accountId: 'a', path: 'New' }), {
    error: 'folders.favorites.error.full',
  });
  const removed = toggleFavorite(list, { accountId: 'a', path: 'F3' });
  assert.ok('list' in removed && removed.list.length === 49);
});

const message = (subject: string) =>
  new TextEncoder().encode(
    `From: a@example.org\r\nSubject: ${subject}\r\nDate: Mon, 1 Jun 2026 10:00:00 +0000\r\n\r\nFrom here on.\r\n`,
  );

test('an export is written oldest first and stops above the size limit without saving', async () => {
  const records = [
    { id: 'm3', date: '2026-03-01T00:00:00Z', seen: true },
    { id: 'm2', date: '2026-02-01T00:00:00Z', seen: false },
    { id: 'm1', date: '2026-01-01T00:00:00Z', seen: true },
  ];
  const agent = {
    listMessages: async () => records,
    getRawMessage: async ({ messageId }: { messageId: string }) => {
      if (messageId === 'm2') throw new Error('illisible');
      return { dataBase64: Buffer.from(message(messageId)).toString('base64') };
    },
  };
  const saved: { bytes: Uint8Array; name: string }[] = [];
  const deps = {
    agent: agent as never,
    accountId: 'a',
    folder: 'INBOX',
    folderName: 'Boîte/réception',
    save: async (b: Uint8Array, name: string) => void saved.push({ bytes: b, name }),
  };
  assert.deepEqual(await exportFolder(deps), {
    kind: 'saved',
    exported: 2,
    failed: 1,
    filename: 'Boîte réception.mbox',
  });
  assert.deepEqual(
    readMbox(saved[0]!.bytes).map(
      (m) => new TextDecoder().decode(m.raw).match(/Subject: (\w+)/)![1],
    ),
    ['m1', 'm3'],
  );
  assert.deepEqual(await exportFolder({ ...deps, maxBytes: 100 }), { kind: 'tooLarge' });
  assert.equal(saved.length, 1, 'nothing more was saved');
  const failing = {
    ...deps,
    agent: {
      listMessages: async () => {
        throw new Error('hors ligne');
      },
    } as never,
  };
  assert.deepEqual(await exportFolder(failing), { kind: 'failed', detail: 'hors ligne' });
});

test('in the English interface a failed export names the text of its kind, or the general text and the agent’s own words', async () => {
  const said = 'Lecture du dossier "INBOX" impossible : connexion IMAP perdue.';
  const cases: [{ kind: string; message: string }, string][] = [
    [
      { kind: 'local-folder-not-found', message: 'Dossier local introuvable pour l\'id "INBOX".' },
      'This folder is no longer in the copy kept on this computer. Try again after the next synchronisation.',
    ],
    [{ kind: 'internal', message: said }, `The local mail service ran into an error. ${said}`],
  ];
  for (const [failure, detail] of cases) {
    // The failure comes over the wire as the agent's error value, through the real caller.
    const bridge: ShellBridge = {
      invoke: async () => Promise.reject(failure),
      listen: async () => () => undefined,
      currentWindow: () => null,
      currentWebview: () => null,
    };
    const outcome = await exportFolder({
      agent: createAgentClient(createAgentCaller(bridge)),
      accountId: 'a',
      folder: 'INBOX',
      folderName: 'INBOX',
      save: async () => assert.fail('nothing is saved'),
      t: (key) => en[key] ?? key,
    });
    assert.deepEqual(outcome, { kind: 'failed', detail }, failure.kind);
  }
});

test('an import reads one file at a time, skips empty files and names too large ones', async () => {
  const reads: string[] = [];
  const file = (name: string, data: Uint8Array, size = data.length) => ({
    name,
    size,
    read: async () => {
      reads.push(name);
      return data;
    },
  });
  const mbox = new TextEncoder().encode(
    `From x Mon Jan  1 00:00:00 2026\nSubject: un\n\nA\n\nFrom x Mon Jan  1 00:00:00 2026\nSubject: deux\n\nB\n`,
  );
  const deposits: number[] = [];
  const outcome = await importFiles(
    [
      file('a.mbox', mbox),
      file('vide.eml', new Uint8Array()),
      file('gros.mbox', new Uint8Array(), 300 * 1024 * 1024),
      file('b.eml', message('trois')),
    ],
    {
      agent: {
        depositMessages: async ({ messages }: { messages: unknown[] }) => {
          deposits.push(messages.length);
          return { deposited: messages.length, failed: 0 };
        },
      } as never,
      accountId: 'a',
      folder: 'Import',
    },
  );
  assert.deepEqual(outcome, { deposited: 3, failed: 0, skipped: 1, tooLarge: ['gros.mbox'] });
  assert.deepEqual(reads, ['a.mbox', 'vide.eml', 'b.eml']);
  assert.deepEqual(deposits, [2, 1]);
});

test('a Local Folders directory is mapped to folders, created one level at a time, then deposited', async () => {
  const mbox = (...subjects: string[]) =>
    new TextEncoder().encode(
      subjects.map((s) => `From - Mon Jan  1 00:00:00 2026\nSubject: ${s}\n\nTexte\n\n`).join(''),
    );
  const reads: string[] = [];
  const file = (name: string, data: Uint8Array, size = data.length) => ({
    name,
    size,
    read: async () => {
      reads.push(name);
      return data;
    },
  });
  const created: string[] = [];
  const deposited: Record<string, number> = {};
  const agent = {
    createFolder: async ({ name, parentPath }: { name: string; parentPath: string | null }) => {
      if (name === 'Refus') throw new Error('refusé');
      const path = parentPath ? `${parentPath}.${name}` : name;
      created.push(path);
      return { path };
    },
    depositMessages: async ({ folder, messages }: { folder: string; messages: unknown[] }) => {
      deposited[folder] = (deposited[folder] ?? 0) + messages.length;
      return { deposited: messages.length, failed: 0 };
    },
  };
  const outcome = await importLocalFolders(
    [
      file('Local Folders/Inbox', mbox('a', 'b')),
      file('Local Folders/Inbox.msf', new Uint8Array(10)),
      file('Local Folders/Patients.sbd/Cardio', mbox('c')),
      file('Local Folders/Patients.sbd/Cardio.sbd/2026.mbox', mbox('d', 'e')),
      file('Local Folders/Patients', mbox('f')),
      file('Local Folders/Refus.sbd/Dedans', mbox('g', 'h', 'i')),
      file('Local Folders/Vide', new Uint8Array()),
      file('Local Folders/Gros', new Uint8Array(), 300 * 1024 * 1024),
      file('Local Folders/../Ailleurs', mbox('j')),
    ],
    {
      agent: agent as never,
      accountId: 'pop',
      folders: [
        { path: 'INBOX', name: 'INBOX', parentPath: null, specialUse: 'inbox' },
        { path: 'patients', name: 'patients', parentPath: null, specialUse: null },
      ],
    },
  );
  assert.deepEqual(created, ['patients.Cardio', 'patients.Cardio.2026', 'Vide']);
  assert.deepEqual(deposited, {
    INBOX: 2,
    'patients.Cardio': 1,
    'patients.Cardio.2026': 2,
    patients: 1,
  });
  assert.deepEqual(outcome, {
    deposited: 6,
    failed: 3,
    skipped: 1,
    tooLarge: ['Local Folders/Gros'],
    ignored: ['Local Folders/Inbox.msf', 'Local Folders/../Ailleurs'],
    notCreated: ['Refus/Dedans'],
  });
  assert.ok(!reads.includes('Local Folders/Gros') && !reads.includes('Local Folders/Inbox.msf'));
});
