import { test } from 'node:test';
import { fasterThanLinear, repeated } from '@voldrane/testkit';
import assert from 'node:assert/strict';
import { attachmentKeywords, composeWarnings, unconfirmed, type CheckContext } from './checks.ts';
import { emptyDraft, type ComposeDraft } from './draft.ts';
import { htmlToComposeText, textToComposeHtml } from './format.ts';
import {
  defaultSignatureId,
  signatureBlock,
  signatureChoices,
  swapSignature,
} from './signature.ts';

const context: CheckContext = {
  identity: {
    account: { email: 'martin@cabinet.test' },
    identity: { aliases: [{ address: 'accueil@sante.test' }] },
  },
  mssante: false,
  warnExternalRecipients: true,
  attachmentReminder: true,
  attachmentKeywords: 'radio, scanner',
};

const draft = (extra: Partial<ComposeDraft>): ComposeDraft => ({
  ...emptyDraft('a'),
  to: 'roux@cabinet.test',
  subject: 'Bilan',
  bodyHtml: '<p>Bonjour</p>',
  ...extra,
});

test('the checks before sending, each with its token', () => {
  const fifteen = Array.from({ length: 15 }, (_, i) => `p${i}@cabinet.test`).join(', ');
  const fourteen = Array.from({ length: 14 }, (_, i) => `p${i}@cabinet.test`).join(', ');
  const cases: [string, Partial<ComposeDraft>, Partial<CheckContext>, string[]][] = [
    ['nothing to say', {}, {}, []],
    ['empty subject', { subject: '  ' }, {}, ['without-subject']],
    ['a card number', { bodyHtml: '<p>Carte 4111 1111 1111 1111</p>' }, {}, ['sensitive-data']],
    [
      'a social security number',
      { bodyHtml: '<p>NIR 1.85.05.78.006.084-91</p>' },
      {},
      ['sensitive-data'],
    ],
    [
      '…not reported on MSSanté',
      { bodyHtml: '<p>NIR 1.85.05.78.006.084-91</p>' },
      { mssante: true },
      [],
    ],
    ['outside the domains', { cc: 'x@ailleurs.example' }, {}, ['external-recipients']],
    ['a sub-domain of an alias is inside', { cc: 'x@lab.sante.test' }, {}, []],
    [
      '…unless the setting is off',
      { cc: 'x@ailleurs.example' },
      { warnExternalRecipients: false },
      [],
    ],
    ['15 visible recipients', { to: fifteen }, {}, ['visible-recipients']],
    ['14 do not', { to: fourteen }, {}, []],
    [
      'an attachment announced',
      { bodyHtml: '<p>Voici la pièce jointe</p>' },
      {},
      ['without-attachment'],
    ],
    ['accents and case do not matter', { subject: 'PIECE JOINTE' }, {}, ['without-attachment']],
    ['the user’s own word', { bodyHtml: '<p>le Scanner du 3</p>' }, {}, ['without-attachment']],
    [
      'a word in the quote only',
      { bodyHtml: '<p>Merci</p><blockquote style="x">ci-joint</blockquote>' },
      {},
      [],
    ],
    ['the reminder off', { bodyHtml: '<p>ci-joint</p>' }, { attachmentReminder: false }, []],
  ];
  for (const [what, extra, ctx, tokens] of cases)
    assert.deepEqual(
      composeWarnings(draft(extra), { ...context, ...ctx }).map((w) => w.token),
      tokens,
      what,
    );
  const warnings = composeWarnings(draft({ subject: '', cc: 'x@ailleurs.example' }), context);
  assert.deepEqual(
    unconfirmed(warnings, ['without-subject']).map((w) => w.token),
    ['external-recipients'],
  );
});

test('keywords: at most 50, of at most 60 characters, split at commas and lines', () => {
  const many = Array.from({ length: 60 }, (_, i) => `m${i}`).join('\n');
  assert.equal(attachmentKeywords(many).length, 50);
  assert.deepEqual(attachmentKeywords(` a ,${'x'.repeat(61)}\nb,, `), ['a', 'b']);
});

test('signatures: the default per mode, the block, and its swap around the quote', () => {
  const identity = {
    signature: 'Dr Martin',
    signatures: [{ id: 'court', name: 'Court', text: 'M.' }],
    replySignature: 'court',
    newMessageSignature: 'none',
  };
  assert.deepEqual(
    signatureChoices(identity).map((s) => s.id),
    ['main', 'court'],
  );
  assert.equal(defaultSignatureId(identity, 'new'), 'none');
  assert.equal(defaultSignatureId(identity, 'reply'), 'court');
  assert.equal(defaultSignatureId({ ...identity, replySignature: 'gone' }, 'forward'), 'main');
  const main = signatureBlock(signatureChoices(identity)[0])!;
  assert.deepEqual(main, { html: '<br><br>--<br>Dr Martin', text: '\n\n--\nDr Martin' });
  const short = signatureBlock(signatureChoices(identity)[1])!;
  const quote = '<blockquote>q</blockquote>';
  // A reply gets it above the quote, and a swap replaces it there.
  const body = swapSignature(`<p>Oui</p>${quote}`, 'reply', null, main.html, quote);
  assert.equal(body, `<p>Oui</p>${main.html}${quote}`);
  assert.equal(
    swapSignature(body, 'reply', main.html, short.html, quote),
    `<p>Oui</p>${short.html}${quote}`,
  );
  // A block found only inside the quote is left there; the new one goes above it.
  const quoted = `<p>Oui</p><blockquote>x${main.html}</blockquote>`;
  assert.equal(
    swapSignature(quoted, 'reply', main.html, short.html, '<blockquote>'),
    `<p>Oui</p>${short.html}<blockquote>x${main.html}</blockquote>`,
  );
  // A new message keeps it at the end.
  assert.equal(swapSignature('Bonjour', 'new', null, short.text, ''), `Bonjour${short.text}`);
  assert.equal(swapSignature(`Bonjour${short.text}`, 'new', short.text, null, ''), 'Bonjour');
});

test('the format switch keeps list numbers and bullets, and marks text lightly', () => {
  assert.equal(
    htmlToComposeText(
      '<p>Bonjour,</p><ol><li>un</li><li>deux</li></ol><ul><li>a &amp; b</li></ul><p>Fin<br>ligne</p>',
    ),
    'Bonjour,\n\n1. un\n2. deux\n• a & b\nFin\nligne',
  );
  assert.equal(
    htmlToComposeText(
      '<p>Oui.</p><p>Le 5 janvier, Dr Roy a écrit :</p><blockquote style="x"><p>Bonjour,</p>' +
        '<p>Le bilan.<br>Cordialement</p><blockquote>avant</blockquote></blockquote><p>Fin</p>',
    ),
    'Oui.\n\nLe 5 janvier, Dr Roy a écrit :\n\n> Bonjour,\n>\n> Le bilan.\n> Cordialement\n>\n>> avant\nFin',
    'quoted lines are marked, one ">" per level',
  );
  assert.equal(
    htmlToComposeText(
      '<table>\n <tr>\n  <th>Acte</th>\n  <th>Date</th>\n </tr>\n' +
        ' <tr><td>Cholécystectomie</td> <td> 14/12/2026 </td></tr>\n</table><p>Fin</p>',
    ),
    'Acte\tDate\nCholécystectomie\t14/12/2026\nFin',
    "a table's cells stay apart, one row a line",
  );
  assert.equal(
    textToComposeHtml('Ligne **forte**\navec `code` <x>\n\n\nSuite'),
    '<p>Ligne <strong>forte</strong><br>avec <code>code</code> &lt;x&gt;</p><p>Suite</p>',
  );
});

test('a received body turns to text for the editor in time linear in it', () => {
  const cases = [
    ['runs of "<"', repeated('<')],
    ['tags never closed', repeated('<a ')],
    ['style elements never closed', repeated('<style>')],
    ['style tags never ended', repeated('<style')],
    ['a tag, then "<" without ">"', (n: number) => `<p>${repeated('<')(n)}`],
    ['lines quoted 64 deep', (n: number) => '<blockquote>'.repeat(64) + repeated('x<p>')(n)],
  ] as const;
  assert.deepEqual(fasterThanLinear(htmlToComposeText, cases), []);
  assert.equal(htmlToComposeText('<style x="a>b">p{}</STYLE >Bonjour<head>'), 'Bonjour');
});
