import assert from 'node:assert/strict';
import { test } from 'node:test';
import { buildReadReceipt, readReceiptMessage } from './read-receipt.ts';
import { python } from './testing/python.ts';

const REQUEST = {
  accountAddress: 'dr.martin@chu.example',
  dispositionNotificationTo: 'Secrétariat <SECRETARIAT@cabinet.example>, bad',
  subject: 'Accusé de lecture : Résultats',
  humanText: 'Votre message a été lu.',
  originalMessageId: '<orig@cabinet.example>',
  originalRecipient: 'dr.martin@chu.example',
  reportingUa: 'VOLDRANE',
  token: 'f00d-cafe',
  now: new Date('2026-03-05T10:00:00Z'),
};

test('Python reads the read receipt as an RFC 8098 report', () => {
  const receipt = buildReadReceipt(REQUEST);
  assert.deepEqual(receipt.to, ['secretariat@cabinet.example']);
  assert.equal(receipt.messageId, '<mdn_f00d-cafe@chu.example>');
  const parsed = python<Record<string, unknown>>(
    `
import sys, json, email, email.policy
m = email.message_from_string(json.load(sys.stdin), policy=email.policy.default)
parts = list(m.iter_parts())
print(json.dumps({
  "type": m.get_content_type(), "report": m.get_param("report-type"), "boundary": m.get_boundary(),
  "subject": str(m["subject"]), "to": str(m["to"]), "date": str(m["date"]), "mime": m["mime-version"],
  "human": parts[0].get_content(), "machineType": parts[1].get_content_type(),
  "fields": parts[1].get_payload()[0].items() if parts[1].is_multipart() else str(parts[1].get_payload()),
}))
`,
    receipt.raw,
  );
  assert.equal(parsed['type'], 'multipart/report');
  assert.equal(parsed['report'], 'disposition-notification');
  assert.equal(parsed['boundary'], '=_voldrane_f00dcafe');
  assert.equal(parsed['subject'], 'Accusé de lecture : Résultats');
  assert.equal(parsed['to'], 'secretariat@cabinet.example');
  assert.equal(parsed['date'], 'Thu, 05 Mar 2026 10:00:00 +0000');
  assert.equal(parsed['human'], 'Votre message a été lu.');
  assert.equal(parsed['machineType'], 'message/disposition-notification');
  assert.deepEqual(parsed['fields'], [
    ['Reporting-UA', 'VOLDRANE'],
    ['Original-Recipient', 'rfc822;dr.martin@chu.example'],
    ['Final-Recipient', 'rfc822;dr.martin@chu.example'],
    ['Original-Message-ID', '<orig@cabinet.example>'],
    ['Disposition', 'manual-action/MDN-sent-manually; displayed'],
  ]);
});

test('read receipts that cannot be written in ASCII fail with their reason', () => {
  const envelope = {
    from: 'a@x.fr',
    to: ['b@x.fr'],
    subject: 's',
    date: new Date(0),
    messageId: '<m@x.fr>',
    boundaryToken: 't',
  };
  const report = { humanText: 'lu', finalRecipient: 'a@x.fr', disposition: 'displayed' as const };
  const cases: [Partial<typeof envelope>, Partial<typeof report>, string][] = [
    [{ from: 'élise@x.fr' }, {}, 'l’adresse d’envoi'],
    [{}, { finalRecipient: 'élise@x.fr' }, 'l’adresse du compte'],
    [{ messageId: '<m@exemple.français>' }, {}, 'l’identifiant de l’accusé'],
  ];
  for (const [e, r, what] of cases) {
    assert.throws(() => readReceiptMessage({ ...envelope, ...e }, { ...report, ...r }), {
      name: 'ReadReceiptError',
      message: `Accusé de lecture impossible : ${what} n’est pas représentable en ASCII (adresse internationalisée, RFC 6533 non pris en charge).`,
    });
  }
  assert.throws(() => readReceiptMessage({ ...envelope, to: ['élise@x.fr', 'nothing'] }, report), {
    message:
      'Accusé de lecture impossible : le message ne demande l’accusé à aucune adresse exploitable.',
  });
  // optional fields that are not ASCII are left out
  const raw = readReceiptMessage(envelope, {
    ...report,
    originalRecipient: 'élise@x.fr',
    reportingUa: '',
  });
  assert.doesNotMatch(raw, /Original-Recipient|Reporting-UA/);
});
