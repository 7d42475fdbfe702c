import { test } from 'node:test';
import assert from 'node:assert/strict';
import { isICloudMailHost } from './icloud.ts';

test('iCloud mail hosts are recognised trimmed, in any case, with a final dot', () => {
  const cases: [string, boolean][] = [
    ['imap.mail.me.com', true],
    [' IMAP.Mail.Me.Com. ', true],
    ['p42-imap.mail.me.com', false],
    ['eu.imap.mail.me.com', true],
    ['imap.mail.me.com.evil.example', false],
    ['mail.me.com', false],
  ];
  for (const [host, expected] of cases) assert.equal(isICloudMailHost(host), expected, host);
});
