import assert from 'node:assert/strict';
import { test } from 'node:test';
import { costGrowth } from '@voldrane/testkit';
import { readMessage } from './reading-message.ts';
import { bodyPolicy, bodySrcdoc, buildReadingModel, unverifiedSender } from './reading-model.ts';

const NEWSLETTER =
  '<meta name="referrer" content="unsafe-url">' +
  '<p><img src="https://cdn.example/banner.png" alt="Bannière"></p>' +
  '<img src="https://stats.example/open.gif" width="1" height="1">' +
  '<a href="https://reseau.example/reco?utm_source=mail&amp;id=4">lire</a>';

const message = (extra: Record<string, unknown> = {}) =>
  readMessage({ from: ['Réseau <lettre@reseau.example>'], html: NEWSLETTER, ...extra });

test('remote content is blocked and counted, or allowed with trackers still removed', () => {
  const cases = [
    { allowed: false, blocked: 1, banner: false },
    { allowed: true, blocked: 0, banner: true },
  ];
  for (const c of cases) {
    const model = buildReadingModel(message(), {
      remoteContentAllowed: c.allowed,
      offerReadReceipt: false,
      clickableLinks: false,
    });
    assert.equal(model.blockedRemoteContentCount, c.blocked);
    assert.deepEqual(model.trackers, ['stats.example']);
    assert.equal(/ src="https:\/\/cdn\.example/.test(model.safeHtml), c.banner);
    assert.doesNotMatch(model.safeHtml, / src="https:\/\/stats/);
    assert.doesNotMatch(model.safeHtml, /utm_source/);
    // The body's own referrer rule never overrides the frame's.
    assert.doesNotMatch(model.safeHtml, /<meta name="referrer"/);
    // Not clickable: links keep their text but lead nowhere.
    assert.doesNotMatch(model.safeHtml, /href=/);
  }
});

test('the frame document carries its policy and no-referrer rule before the body', () => {
  assert.equal(
    bodyPolicy(false),
    "default-src 'none'; style-src 'unsafe-inline'; img-src data:; font-src data:; media-src data:",
  );
  assert.equal(
    bodyPolicy(true),
    "default-src 'none'; style-src 'unsafe-inline' https: http:; img-src data: https: http:; font-src data: https: http:; media-src data: https: http:",
  );
  const doc = bodySrcdoc('<p>x</p>', false);
  assert.ok(doc.indexOf('Content-Security-Policy') < doc.indexOf('<p>x</p>'));
  assert.match(doc, /<meta name="referrer" content="no-referrer">/);
});

test('the sender is unverified when DMARC fails, or SPF fails without a DKIM pass', () => {
  const cases: [Record<string, string>, string | null][] = [
    [{ dmarc: 'fail', spf: 'pass', dkim: 'pass' }, 'dmarc'],
    [{ spf: 'fail', dkim: 'none' }, 'spf'],
    [{ spf: 'fail', dkim: 'pass' }, null],
    [{ dmarc: 'pass', spf: 'fail' }, null],
    [{ spf: 'pass' }, null],
  ];
  for (const [results, method] of cases) {
    const verdict = unverifiedSender(
      message({ authentication: { server: 'mx.morvan.example', results } }),
    );
    assert.equal(verdict?.method ?? null, method, JSON.stringify(results));
    if (verdict) assert.equal(verdict.server, 'mx.morvan.example');
  }
});

test('trust notes, the receipt offer and the unsubscribe form come from the message', () => {
  const model = buildReadingModel(
    readMessage({
      from: ['"support@banque.example" <x@аpple.example>'],
      replyTo: ['retour@ailleurs.example'],
      text: 'Bonjour',
      dispositionNotificationTo: 'x@apple.example',
      listUnsubscribe: { to: 'stop@liste.example', subject: 'unsubscribe', body: '' },
      listUnsubscribeWeb: { url: 'https://liste.example/stop' },
    }),
    { remoteContentAllowed: false, offerReadReceipt: true, clickableLinks: true },
  );
  assert.equal(model.hasHtml, false);
  assert.equal(model.misleadingName, 'support@banque.example');
  assert.equal(model.lookalikeDomain, 'аpple.example');
  assert.equal(model.divertedReplyTo, 'retour@ailleurs.example');
  assert.equal(model.offerReadReceipt, true);
  // The mail form wins over the web address.
  assert.deepEqual(model.unsubscribe, {
    to: 'stop@liste.example',
    subject: 'unsubscribe',
    body: '',
  });
  assert.equal(model.unsubscribeWeb, null);
});

test('preparing a body costs time linear in it, whatever the sender wrote', () => {
  const choices = { remoteContentAllowed: false, offerReadReceipt: true, clickableLinks: true };
  const prepare = (body: { text?: string; html?: string }) =>
    buildReadingModel(readMessage({ from: ['Réseau <lettre@reseau.example>'], ...body }), choices);
  const repeat = (unit: string) => (n: number) => unit.repeat(Math.ceil(n / unit.length));
  const cases: [string, (n: number) => { text?: string; html?: string }][] = [
    ['one long plain-text word', (n) => ({ text: repeat('x')(n) })],
    ['a plain-text run of dotted labels', (n) => ({ text: repeat('a.')(n) })],
    [
      'a plain-text link ending in punctuation',
      (n) => ({ text: `https://a.example/${repeat('.')(n)}x` }),
    ],
    ['unclosed links', (n) => ({ html: repeat('<a href=x>')(n) })],
    ['unterminated link tags', (n) => ({ html: repeat('<a ')(n) })],
    ['unterminated tags', (n) => ({ html: repeat('<b ')(n) })],
    ['runs of "<"', (n) => ({ html: repeat('<')(n) })],
    ['a style sheet without braces', (n) => ({ html: `<style>${repeat('a')(n)}</style>` })],
    ['unclosed style sheets', (n) => ({ html: repeat('<style>')(n) })],
  ];
  const slow: string[] = [];
  for (const [name, make] of cases) {
    const growth = costGrowth(prepare, make, 2000);
    if (growth > 4 && costGrowth(prepare, make, 2000) > 4)
      slow.push(`${name}: ×${growth.toFixed(1)}`);
  }
  assert.deepEqual(slow, []);
});

test('addresses and links written out in a text are still found', () => {
  const model = buildReadingModel(
    readMessage({
      from: ['Réseau <lettre@reseau.example>'],
      text: 'Écrire à x@y@secretariat.example, ou à dr.martin@cabinet.example. Voir https://rdv.example/a?b=1...',
    }),
    { remoteContentAllowed: false, offerReadReceipt: false, clickableLinks: true },
  );
  assert.deepEqual(
    model.addresses.map((a) => a.address),
    ['y@secretariat.example', 'dr.martin@cabinet.example'],
  );
  assert.deepEqual(
    model.links.map((l) => l.url),
    ['https://rdv.example/a?b=1'],
  );
});
