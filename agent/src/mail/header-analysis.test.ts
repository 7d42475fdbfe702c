import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  authenticationResults,
  deliveryReport,
  emptyPreviewTrace,
  listPost,
  listUnsubscribe,
  listUnsubscribeWeb,
  normaliseCategories,
  sensitivity,
  sensitivityHeader,
  serverSpam,
} from './header-analysis.ts';
import { decodeNamedEntities } from '@voldrane/contract/html-entities';
import { readHeaderBlock } from './mime.ts';

const msg = (headers: string, body = 'corps') =>
  readHeaderBlock(`${headers.trim().replace(/\n/g, '\r\n')}\r\n\r\n${body}`);

test('unsubscribe and posting addresses: unsafe entries are skipped', () => {
  const m = msg(`
List-Unsubscribe: <mailto:liste@ex.fr?cc=autre@ex.fr>,
 <mailto:desabo%2Bx@ex.fr?subject=d%C3%A9sabonner%0D%0Amoi&body=merci>,
 <https://user@ex.fr/u>, <https://lettre.ex.fr:8443/u?id=1>
List-Unsubscribe-Post: List-Unsubscribe = One-Click
List-Post: <mailto:a b@ex.fr>, <mailto:poster@liste.ex.fr>`);
  assert.deepEqual(listUnsubscribe(m), {
    to: 'desabo+x@ex.fr',
    subject: 'désabonner moi',
    body: 'merci',
  });
  assert.deepEqual(listUnsubscribeWeb(m), {
    url: 'https://lettre.ex.fr:8443/u?id=1',
    host: 'lettre.ex.fr',
    oneClick: true,
  });
  assert.equal(listPost(m), 'poster@liste.ex.fr');
  assert.deepEqual(
    listUnsubscribe(msg('List-Unsubscribe: <mailto:x@ex.fr?subject=%E0%A4%A>')),
    null,
  );
  assert.deepEqual(
    listUnsubscribe(msg(`List-Unsubscribe: <mailto:x@ex.fr?body=${'a'.repeat(501)}>`)),
    null,
  );
  assert.equal(listUnsubscribeWeb(msg('List-Unsubscribe: <http://ex.fr/u>')), null);
});

test('authentication results: first server only, a later pass wins inside a field', () => {
  const m = msg(`
Authentication-Results: mx.hopital.fr; spf=pass (sender ok) smtp.mailfrom=ex.fr;
 dkim=fail (bad sig) header.d=ex.fr; dkim=pass header.d=ex.fr; arc=none
Authentication-Results: autre.fr; dmarc=fail
Authentication-Results: MX.hopital.fr; dmarc=pass; spf=fail`);
  assert.deepEqual(authenticationResults(m), {
    server: 'mx.hopital.fr',
    results: { spf: 'pass', dkim: 'pass', dmarc: 'pass' },
  });
  assert.equal(authenticationResults(msg('Subject: x')), null);
});

test('server spam marks and sensitivity', () => {
  const cases: [string, boolean][] = [
    ['X-Spam-Flag: YES', true],
    ['X-Spam-Status: No, score=1', false],
    ['X-Spam-Status: Yes, score=9', true],
    ['Subject: [SPAM] offre', true],
    ['Subject:   { Spam? } offre', true],
    ['Subject: ** spam ** offre', true],
    ['Subject: =?utf-8?q?=5BSPAM=5D_offre?=', true],
    ['Subject: spam', false],
  ];
  for (const [headers, expected] of cases)
    assert.equal(serverSpam(msg(headers)), expected, headers);
  assert.equal(sensitivity(msg('Sensitivity: Company-Confidential ')), 'confidential');
  assert.equal(sensitivity(msg('Sensitivity: secret')), null);
  assert.equal(sensitivityHeader('private'), 'Private');
});

function report(
  statusBlock: string,
  returned = 'Subject: =?utf-8?b?UsOpc3VsdGF0cw==?=\r\nMessage-ID: <abc@ex.fr>\r\n',
) {
  return msg(
    `
From: MAILER-DAEMON@ex.fr
Content-Type: multipart/report; report-type=delivery-status; boundary="b1"`,
    [
      '--b1',
      'Content-Type: text/plain',
      '',
      "Votre message n'a pas pu être remis.",
      '--b1',
      'Content-Type: message/delivery-status',
      '',
      'Reporting-MTA: dns; mx.ex.fr',
      '',
      statusBlock,
      '--b1',
      'Content-Type: text/rfc822-headers',
      '',
      returned,
      '--b1--',
      '',
    ].join('\r\n'),
  );
}

test('delivery reports: actions, statuses and reasons', () => {
  const delayed = deliveryReport(
    report(
      'Final-Recipient: rfc822; <Dr.Roux@Ex.fr>\r\nStatus: 4.4.1\r\nWill-Retry-Until: Mon, 2 Mar 2026',
    ),
  );
  assert.equal(delayed?.outcome, 'delayed');
  assert.deepEqual(delayed?.recipients[0], {
    recipient: 'dr.roux@ex.fr',
    originalRecipient: null,
    action: 'delayed',
    status: '4.4.1',
    reason: 'temporary',
    diagnostic: null,
    remoteServer: null,
    retryUntil: 'Mon, 2 Mar 2026',
  });
  assert.equal(delayed?.reportingServer, 'mx.ex.fr');
  assert.equal(delayed?.originalSubject, 'Résultats');
  assert.equal(delayed?.originalMessageId, '<abc@ex.fr>');
  const cases: [string, string][] = [
    ['Action: failed\r\nStatus: 5.7.1', 'blockedByPolicy'],
    ['Action: failed\r\nStatus: 5.7.10', 'securityFailure'],
    ['Action: failed\r\nStatus: 5.2.2', 'mailboxFull'],
    ['Action: failed\r\nStatus: 5.1.1', 'unknownRecipient'],
    ['Action: failed\r\nStatus: 5.1.2', 'routingFailure'],
    ['Action: failed\r\nDiagnostic-Code: smtp; 552 5.3.4 trop gros', 'messageTooLarge'],
    ['Action: failed\r\nDiagnostic-Code: smtp; 550 non', 'unknown'],
    ['Action: failed\r\nDiagnostic-Code: smtp; refus 5.1.1 inconnu', 'unknownRecipient'],
    ['Action: delivered\r\nStatus: 2.0.0', 'unknown'],
  ];
  for (const [block, reason] of cases) {
    const r = deliveryReport(report(`Final-Recipient: rfc822; a@ex.fr\r\n${block}`));
    assert.equal(r?.recipients[0]?.reason, reason, block);
  }
  const mixed = deliveryReport(
    report(
      'Final-Recipient: rfc822; a@ex.fr\r\nAction: delivered\r\nStatus: 2.0.0\r\n\r\nFinal-Recipient: rfc822; b@ex.fr\r\nAction: failed\r\nStatus: 5.1.1',
    ),
  );
  assert.deepEqual(
    mixed?.recipients.map((r) => r.action),
    ['failed', 'delivered'],
  );
  assert.equal(mixed?.outcome, 'failed');
  assert.equal(deliveryReport(msg('Content-Type: text/plain')), null);
});

test('Exchange categories become tag colours; named entities decode', () => {
  assert.deepEqual(
    normaliseCategories([
      { displayName: 'Patients', color: 'Preset7 ' },
      { name: ' patients ', color: 'preset1' },
      { name: 'Admin', color: 'teal' },
      { name: '  ', color: 'red' },
      { name: 'Autre', color: 'preset99' },
    ]),
    [
      { name: 'Patients', color: 'blue' },
      { name: 'Admin', color: 'teal' },
      { name: 'Autre', color: null },
    ],
  );
  assert.equal(
    decodeNamedEntities('&eacute;&euro;&zwnj;&thinsp;&Eacute;&EACUTE;&xyz;'),
    'é€ É&EACUTE;&xyz;',
  );
  assert.equal(
    emptyPreviewTrace('0123456789', null, '<p> </p>', '<p> </p>', ' '),
    '[aperçu] vide : corps 10 car., texte absent, html 8 car., après masquage 8 car., texte visible 0 car.',
  );
});
