import { test } from 'node:test';
import assert from 'node:assert/strict';
import { costGrowth } from '@voldrane/testkit';
import { flagsFromKeywords, followUpKeywords, keywordTime } from './keywords.ts';
import {
  expiryFromHeaders,
  flagRequestFromHeaders,
  flagRequestHeaders,
  formatMailDate,
  headerSignals,
  isValidFlagRequest,
  parseMailDate,
  priorityFromHeaders,
} from './message-headers.ts';
import { readHeaders } from './mime.ts';
import { previewFromHtml, previewFromText, htmlToText, textToHtml } from './preview.ts';
import {
  readVerbStream,
  votingTally,
  writeVerbStream,
  cleanVotingText,
  isValidVoting,
} from './voting.ts';
import { mailTipsRecipients } from './addresses.ts';

const headers = (text: string) => readHeaders(`${text}\r\n\r\nbody`);

test('follow-up flags from keywords, with the dates checked', () => {
  const flags = flagsFromKeywords([
    '\\Flagged',
    '\\seen',
    '$OutlookFlagDue:2026-02-30',
    '$OutlookFlagDue:2026-05-10',
    '$OutlookFlagStart:2026-05-10',
    '$OutlookFlagReminder:2026-05-09T10:30:15+02:00',
    '$OutlookFlagReminderTime:2026-05-09T09:00Z',
    '$OutlookFocused',
  ]);
  assert.equal(flags.seen, true);
  assert.equal(flags.flagDue, '2026-05-10');
  assert.equal(flags.flagStart, undefined);
  assert.equal(flags.flagReminder, '2026-05-09T08:30Z');
  assert.equal(flags.flagReminderTime, undefined);
  assert.equal(flags.inboxFocus, 'focused');
  assert.equal(flagsFromKeywords(['$OutlookFlagDue:2026-02-30', '\\Flagged']).flagDue, undefined);
  assert.equal(flagsFromKeywords(['$OutlookFocused', '$OutlookOther']).inboxFocus, undefined);
  const done = flagsFromKeywords([
    '$OutlookFlagComplete',
    '$OutlookFlagCompleted:2026-03-01T12:00Z',
  ]);
  assert.deepEqual([done.flagComplete, done.flagCompleteDate], [true, '2026-03-01']);
  assert.equal(keywordTime('2026-01-01T24:00Z'), null);
  assert.deepEqual(
    followUpKeywords({
      flagged: true,
      flagDue: '2026-05-10',
      flagStart: '2026-05-01',
      flagReminder: '2026-05-09T08:30Z',
      flagReminderTime: '2026-05-09T09:00Z',
    }),
    [
      '$OutlookFlagDue:2026-05-10',
      '$OutlookFlagStart:2026-05-01',
      '$OutlookFlagReminder:2026-05-09T08:30Z',
    ],
  );
  assert.deepEqual(
    followUpKeywords({ flagged: false, flagComplete: true, flagCompleteDate: '2026-03-01' }),
    ['$OutlookFlagComplete', '$OutlookFlagCompleted:2026-03-01'],
  );
});

test('priority, list signals, expiry and follow-up requests from headers', () => {
  assert.equal(priorityFromHeaders(headers('X-Priority: 2 (High)')), 'high');
  assert.equal(priorityFromHeaders(headers('X-Priority: 3\r\nImportance: high')), null);
  assert.equal(priorityFromHeaders(headers('Priority: non-urgent')), 'low');
  assert.equal(priorityFromHeaders(headers('Importance: Low')), 'low');
  assert.deepEqual(
    headerSignals(
      headers(
        'List-Id: <a.b>\r\nList-Unsubscribe: <mailto:x@y.fr>\r\nFeedback-ID: 1\r\nAuto-Submitted: auto-replied',
      ),
    ),
    ['list', 'unsubscribe', 'bulk', 'auto'],
  );
  assert.deepEqual(headerSignals(headers('Auto-Submitted: no')), []);
  assert.equal(
    expiryFromHeaders(headers('Expires: Thu, 13 Feb 2026 23:59:60 +0100 (CET)')),
    '2026-02-13T22:59:59.000Z',
  );
  assert.equal(
    expiryFromHeaders(headers('Expiry-Date: 1 Jan 2026 10:00 EST')),
    '2026-01-01T15:00:00.000Z',
  );
  assert.equal(parseMailDate('31 Feb 2026 10:00 +0000'), null);
  assert.equal(formatMailDate('2026-02-13T22:59:59Z'), 'Fri, 13 Feb 2026 22:59:59 +0000');
  const request = flagRequestFromHeaders(
    headers('X-Message-Flag: Répondre à tous.\r\nReply-By: Mon, 2 Mar 2026 09:00:00 +0000'),
  );
  assert.deepEqual(request, { action: 'replyToAll', replyBy: '2026-03-02T09:00:00.000Z' });
  assert.deepEqual(flagRequestFromHeaders(headers('X-Message-Flag: Rappeler le patient')), {
    action: 'other',
    replyBy: null,
  });
  assert.equal(flagRequestFromHeaders(headers('Subject: x')), null);
  assert.deepEqual(flagRequestHeaders(request!), {
    'X-Message-Flag': 'Reply to all',
    'Reply-By': 'Mon, 2 Mar 2026 09:00:00 +0000',
  });
  assert.equal(isValidFlagRequest({ action: null, replyBy: null }), false);
  assert.equal(isValidFlagRequest({ action: 'call', replyBy: '2026-03-02' }), false);
  assert.equal(isValidFlagRequest({ action: 'call', replyBy: '2026-03-02T09:00:00.000Z' }), true);
});

test('voting options survive the verb stream, also with a doubled count; bad streams give nothing', () => {
  const options = ['Oui', 'Non', 'Peut-être ☕'];
  const stream = writeVerbStream(options);
  assert.deepEqual(readVerbStream(stream), { options });
  const doubled = Buffer.from(stream);
  doubled.writeUInt32LE(6, 2);
  assert.deepEqual(readVerbStream(doubled), { options });
  const ansiOnly = stream.subarray(0, stream.indexOf(Buffer.from([0x04, 0x01]), 6));
  assert.deepEqual(readVerbStream(ansiOnly), { options: ['Oui', 'Non', 'Peut-être ?'] });
  const cases: Buffer[] = [
    Buffer.alloc(0),
    stream.subarray(0, 20),
    Buffer.from([0x02, 0x01, 0xff, 0xff, 0xff, 0x7f]),
    Buffer.concat([ansiOnly, Buffer.from([1])]),
  ];
  for (const bad of cases) assert.equal(readVerbStream(bad), null);
  assert.equal(cleanVotingText('  A\u202e\tB  '), 'A B');
  assert.equal(isValidVoting({ options: ['ok\u0007'] }), false);
  const tally = votingTally(
    ['Oui', 'Non'],
    [
      { votingReply: 'oui', from: 'A <a@x.fr>', date: '2026-01-02T10:00:00Z' },
      { votingReply: 'Non', from: 'a@X.fr', date: '2026-01-03T10:00:00Z' },
      { votingReply: 'Non', from: 'B <b@x.fr>', date: '2026-01-01T10:00:00Z' },
      { votingReply: 'Peut-être', from: 'c@x.fr', date: '2026-01-01T10:00:00Z' },
    ],
    ['a@x.fr', 'B@x.fr', 'c@x.fr', 'c@x.fr', 'd@x.fr'],
  );
  assert.deepEqual(tally.counts, [
    { option: 'Oui', count: 0 },
    { option: 'Non', count: 2 },
  ]);
  assert.deepEqual(
    tally.responders.map((r) => r.from),
    ['B <b@x.fr>', 'a@X.fr'],
  );
  assert.deepEqual(tally.awaiting, ['c@x.fr', 'd@x.fr']);
});

test('previews: 140 visible characters, invisible padding and hidden HTML removed', () => {
  const text = 'a'.repeat(141);
  assert.equal(previewFromText(text), `${'a'.repeat(140)}…`);
  assert.equal(previewFromText('a'.repeat(140)), 'a'.repeat(140));
  // Counted by character, not by UTF-16 unit.
  assert.equal(previewFromText('🩺'.repeat(141)), `${'🩺'.repeat(140)}…`);
  assert.equal(previewFromText(`é${'🩺'.repeat(139)}`), `é${'🩺'.repeat(139)}`);
  assert.equal(
    previewFromText('Bonjour\u200b\u200c \u200d docteur <https://x.fr/a> =====\n\nmerci'),
    'Bonjour docteur merci',
  );
  assert.equal(previewFromText('\u200b\u200b  …'), null);
  const html = `<html><head><title>T</title><style>.pre{display: none}</style></head><body>
    <!-- commentaire --><div class="pre">texte caché<span>encore</span></div>
    <p style="font-size:0">zéro</p><p style="opacity:0.5">Résultats&nbsp;d&#39;analyse &eacute;t&eacute; &hellip; &unknown;</p></body></html>`;
  assert.equal(previewFromHtml(html), "Résultats d'analyse été … &unknown;");
  assert.equal(previewFromHtml('<div style="display:none">tout<p>caché'), null);
  assert.equal(textToHtml('a < b\n"c"'), '<div>a &lt; b<br>&quot;c&quot;</div>');
  assert.equal(
    htmlToText('<p>Un</p><p></p><p></p><div>Deux<br>trois &amp; quatre</div>'),
    'Un\n\nDeux\ntrois & quatre',
  );
  assert.deepEqual(mailTipsRecipients(['A@B.fr', 'a@b.fr', 'x y@b.fr', 'nodot@local', 3]), [
    'a@b.fr',
  ]);
});

test('previews: each run of blanks one space, links and invisible references gone wherever they are', () => {
  const cases: [string, string][] = [
    ['a\tb', 'a b'],
    ['a\u00a0b', 'a b'],
    ['a\u2028b\u3000c', 'a b c'],
    ['a \r\n\t b', 'a b'],
    ['a  b', 'a b'],
    [' a\n', 'a'],
    ['un (www.x.fr) deux', 'un deux'],
    ['x [HTTP://Y] z', 'x z'],
    ['un (sans lien) deux', 'un (sans lien) deux'],
    ['a &ZWNJ;b &amp; c', 'a b &amp; c'],
    ['a &#x200B;&#8203;b', 'a b'],
  ];
  for (const [text, preview] of cases)
    assert.equal(previewFromText(text), preview, JSON.stringify(text));
});

test("a sender's unclosed markup costs the preview time linear in its length", () => {
  const repeat = (unit: string) => (n: number) => unit.repeat(Math.ceil(n / unit.length));
  const cases: [string, (body: string) => unknown, (n: number) => string][] = [
    ['HTML of "<"', previewFromHtml, repeat('<')],
    ['HTML of "<span " never closed', previewFromHtml, repeat('<span ')],
    ['HTML of "<style" never closed', previewFromHtml, repeat('<style')],
    [
      'a style sheet of selectors without rules',
      previewFromHtml,
      (n) => `<style>${'a}'.repeat(n / 2)}</style>`,
    ],
    ['HTML of "<!--" never closed', htmlToText, repeat('<!--')],
    ['text of "<http://" never closed', previewFromText, repeat('<http://')],
    ['text of "(www." never closed', previewFromText, repeat('(www.')],
  ];
  const slow: string[] = [];
  for (const [name, run, make] of cases) {
    const growth = costGrowth(run, make, 4096);
    if (growth > 3) slow.push(`${name}: ×${growth.toFixed(1)}`);
  }
  assert.deepEqual(slow, []);
});
