import { test } from 'node:test';
import assert from 'node:assert/strict';
import { parsePrefs, readThunderbirdFile } from './thunderbird.ts';

const bytes = (text: string) => new TextEncoder().encode(text);

const PREFS = String.raw`// Mozilla User Preferences
user_pref("mail.accountmanager.accounts", "account1,account2,account3,account4");
user_pref("mail.account.account1.identities", "id1");
user_pref("mail.account.account1.server", "server1");
user_pref("mail.identity.id1.fullName", "Dr \u00c9mile Martin");
user_pref("mail.identity.id1.useremail", "emile@cabinet.test");
user_pref("mail.identity.id1.smtpServer", "smtp1");
user_pref("mail.identity.id1.reply_to", "secretariat@cabinet.test");
user_pref("mail.server.server1.type", "imap");
user_pref("mail.server.server1.hostname", "imap.cabinet.test");
user_pref("mail.server.server1.port", 993);
user_pref("mail.server.server1.socketType", 3);
user_pref("mail.server.server1.userName", "emile");
user_pref("mail.smtpserver.smtp1.hostname", "smtp.cabinet.test");
user_pref("mail.smtpserver.smtp1.port", 25);
user_pref("mail.smtpserver.smtp1.try_ssl", 0);
user_pref("mail.account.account2.identities", "id2");
user_pref("mail.account.account2.server", "server2");
user_pref("mail.identity.id2.useremail", "pop@cabinet.test");
user_pref("mail.server.server2.type", "pop3");
user_pref("mail.server.server2.name", "Relève");
user_pref("mail.server.server2.hostname", "pop.cabinet.test");
user_pref("mail.server.server2.port", 1995);
user_pref("mail.server.server2.socketType", 2);
user_pref("mail.smtpserver.smtp2.hostname", "smtp2.cabinet.test");
user_pref("mail.smtpserver.smtp2.port", 587);
user_pref("mail.smtpserver.smtp2.try_ssl", 2);
user_pref("mail.smtp.defaultserver", "smtp2");
user_pref("mail.account.account3.server", "server3");
user_pref("mail.server.server3.type", "none");
user_pref("mail.server.server3.directory-rel", "[ProfD]Mail/Local Folders");
user_pref("mail.account.account4.identities", "id4");
user_pref("mail.account.account4.server", "server4");
user_pref("mail.identity.id4.useremail", "news@cabinet.test");
user_pref("mail.server.server4.type", "nntp");
user_pref("mail.server.server4.hostname", "news.cabinet.test");
user_pref("ldap_2.servers.pab.filename", "abook.sqlite");
user_pref("ldap_2.servers.history.filename", "history.sqlite");
user_pref("ldap_2.servers.other.filename", "abook.sqlite");
user_pref("broken", "no semicolon")
`;

test('a preferences file gives its accounts, local folders and address books', () => {
  const read = readThunderbirdFile(bytes(PREFS));
  assert.deepEqual(read, {
    status: 'ready',
    accounts: [
      {
        key: 'account1',
        name: 'Dr Émile Martin',
        email: 'emile@cabinet.test',
        type: 'imap',
        imapHost: 'imap.cabinet.test',
        smtpHost: 'smtp.cabinet.test',
        mode: 'implicit-tls',
        imapPort: 993,
        smtpPort: 465,
        encryptionUpgraded: true,
        username: 'emile',
        replyTo: 'secretariat@cabinet.test',
      },
      {
        key: 'account2',
        name: 'Relève',
        email: 'pop@cabinet.test',
        type: 'pop3',
        imapHost: 'pop.cabinet.test',
        smtpHost: 'smtp2.cabinet.test',
        pop3: true,
        mode: 'starttls',
        imapPort: 1995,
        smtpPort: 587,
      },
      {
        key: 'account4',
        name: 'news@cabinet.test',
        email: 'news@cabinet.test',
        type: 'nntp',
        limit: 'unsupported-type',
      },
    ],
    localDirectories: ['Mail/Local Folders'],
    addressBooks: ['abook.sqlite'],
  });
});

test('escapes in names and strings; other lines are ignored', () => {
  const prefs = parsePrefs(String.raw`pref("a\x2eb", "tab\tq\"uote\\\z");
user_pref("n", -12);
user_pref("t", true);
user_pref("x", notavalue);`);
  assert.deepEqual(
    [...prefs],
    [
      ['a.b', 'tab\tq"uote\\z'],
      ['n', -12],
      ['t', true],
    ],
  );
});

test('a profiles list, an empty file and an oversized one', () => {
  const ini =
    '[General]\nStartWithLastProfile=1\n\n[Profile1]\nName=cabinet\nIsRelative=0\nPath=/home/m/tb\n\n[Profile0]\nName=default\nIsRelative=1\nPath=Profiles/abc.default\nDefault=1\n';
  assert.deepEqual(readThunderbirdFile(bytes(ini)), {
    status: 'profiles',
    profiles: [
      { name: 'cabinet', path: '/home/m/tb', isRelative: false, isDefault: false },
      { name: 'default', path: 'Profiles/abc.default', isRelative: true, isDefault: true },
    ],
  });
  assert.deepEqual(readThunderbirdFile(bytes('rien')), { status: 'invalid' });
  assert.deepEqual(readThunderbirdFile(new Uint8Array(8_388_609)), { status: 'invalid' });
});
