import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fasterThanLinear, startTestMailServers } from '@voldrane/testkit';
import { MessageTransport, openMessage } from '../messages/message-transport.ts';
import { LISTED_ADDRESSES } from '../messages/summaries.ts';
import { openSyncedAccount } from '../testing.ts';
import { addressList, displayAddress } from './addresses.ts';

test('a name that would not read back as one name is quoted', () => {
  const cases: [string | null, string | null, string][] = [
    ['Dr Anne Roy', 'anne@x.fr', 'Dr Anne Roy <anne@x.fr>'],
    ['Dupont, Marc (Dr)', 'marc@x.fr', '"Dupont, Marc (Dr)" <marc@x.fr>'],
    ['Cabinet "Les Tilleuls"', 'c@x.fr', '"Cabinet \\"Les Tilleuls\\"" <c@x.fr>'],
    ['Accueil; Urgences', 'u@x.fr', '"Accueil; Urgences" <u@x.fr>'],
    ['banque@sure.fr', 'p@x.ru', '"banque@sure.fr" <p@x.ru>'],
    ['a\\b', 'a@x.fr', '"a\\\\b" <a@x.fr>'],
    [null, 'seul@x.fr', 'seul@x.fr'],
    ['Sans adresse', null, 'Sans adresse'],
  ];
  for (const [name, address, expected] of cases)
    assert.equal(displayAddress(name, address), expected, String(name));
});

test('address lists: entries decoded one by one, names quoted as the lists show them', () => {
  const cases: [string, string[]][] = [
    ['"Roy, Anne" <a@x.fr>, b@x.fr', ['"Roy, Anne" <a@x.fr>', 'b@x.fr']],
    ['=?utf-8?q?L=C3=A9a_Petit=2C_IDE?= <lea@x.fr>', ['"Léa Petit, IDE" <lea@x.fr>']],
    ['"Dr \\"Nan\\" Roy" <n@x.fr>', ['"Dr \\"Nan\\" Roy" <n@x.fr>']],
    ['Anne   Roy <a@x.fr>, <b@x.fr>', ['Anne Roy <a@x.fr>', 'b@x.fr']],
    ['a@x.fr,\r\n\tb@x.fr (secrétariat)', ['a@x.fr', 'b@x.fr']],
    ['Cabinet: a@x.fr;', ['a@x.fr']],
  ];
  for (const [value, expected] of cases) assert.deepEqual(addressList(value), expected, value);
});

test('an address list costs in proportion to its length: 10k against 80k commas', () => {
  const shapes = [
    ['plain addresses', (n: number) => 'a@x.fr, '.repeat(n)],
    ['commas after an opening quote', (n: number) => '"' + ','.repeat(n)],
    ['quotes between commas', (n: number) => '",'.repeat(n)],
    ['commas in brackets', (n: number) => '<' + 'a,'.repeat(n)],
  ] as const;
  assert.deepEqual(fasterThanLinear(addressList, shapes, 10_000, 8), []);
});

test('names with commas reach the lists and the opened message quoted, one entry per mailbox', async () => {
  const source =
    'From: "Dupont, Marc (Dr)" <marc.dupont@example.test>\r\n' +
    'To: "Roy, Anne" <anne.roy@example.test>, martin@example.org\r\n' +
    'Cc: =?utf-8?q?L=C3=A9a_Petit=2C_IDE?= <lea@example.test>\r\n' +
    'Subject: Compte rendu\r\nMessage-ID: <virgule@example.test>\r\n' +
    'Date: Mon, 05 Jan 2026 10:00:00 +0000\r\n\r\nBonjour.\r\n';
  const servers = await startTestMailServers({
    prefix: 'voldrane-comma-home-',
    users: [{ user: 'martin', password: 'pw' }],
    sources: [source],
  });
  const manager = await openSyncedAccount({
    accountId: 'virgules',
    fromAddress: 'martin@example.org',
    username: 'martin',
    password: 'pw',
    imapsPort: servers.dovecot.imapsPort,
    anchor: servers.ca.cert,
  });
  try {
    const transport = new MessageTransport(manager.session('virgules'));
    const row = transport.listMessages('INBOX')[0]!;
    assert.equal(row.from, '"Dupont, Marc (Dr)" <marc.dupont@example.test>');
    const opened = await openMessage(transport, row.id as string);
    assert.equal(opened.from, '"Dupont, Marc (Dr)" <marc.dupont@example.test>');
    assert.deepEqual(opened.to, ['"Roy, Anne" <anne.roy@example.test>', 'martin@example.org']);
    assert.deepEqual(opened.cc, ['"Léa Petit, IDE" <lea@example.test>']);
  } finally {
    await manager.closeAll();
    await servers.stop();
  }
});

test('a Cc of a hundred thousand: the listed row names a few, the opened message all', async () => {
  const cc = Array.from({ length: 100_000 }, (_, i) => `"Poste ${i}, IDE" <p${i}@example.test>`);
  const source =
    'From: a@example.test\r\nTo: martin@example.org\r\n' +
    `Cc: ${cc.join(',\r\n ')}\r\n` +
    'Subject: Tous\r\nMessage-ID: <tous@example.test>\r\n' +
    'Date: Mon, 05 Jan 2026 10:00:00 +0000\r\n\r\nBonjour.\r\n';
  const servers = await startTestMailServers({
    prefix: 'voldrane-many-cc-home-',
    users: [{ user: 'martin', password: 'pw' }],
    sources: [source],
  });
  const manager = await openSyncedAccount({
    accountId: 'tous',
    fromAddress: 'martin@example.org',
    username: 'martin',
    password: 'pw',
    imapsPort: servers.dovecot.imapsPort,
    anchor: servers.ca.cert,
  });
  try {
    const transport = new MessageTransport(manager.session('tous'));
    const row = transport.listMessages('INBOX')[0]!;
    assert.deepEqual(row.cc, cc.slice(0, LISTED_ADDRESSES));
    const opened = await openMessage(transport, row.id as string);
    assert.equal((opened.cc as string[]).length, cc.length);
    assert.equal((opened.cc as string[]).at(-1), cc.at(-1));
  } finally {
    await manager.closeAll();
    await servers.stop();
  }
});
