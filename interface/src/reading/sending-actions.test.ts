// What the reading pane sends itself: redirects and their checks, a blocked
// sender's rule, the quick reply.

import assert from 'node:assert/strict';
import { test } from 'node:test';
import { textToBase64 } from '@voldrane/contract/base64';
import { setup, opened } from './testing/pane-setup.ts';

test('a redirect to the same address in two cases sends to it once; an unusable text says so', async () => {
  const { reading, calls, target, el } = setup();
  await reading.open(target('m1'));
  const send = (to: string) =>
    reading.runAction('message.redirect.send', el({ 'data-message-id': 'm1' }, { redirectTo: to }));
  await send('pas une adresse');
  assert.equal(opened(reading).options.redirect?.outcome, 'invalid');
  await send('Dr.Roy@clinique.example, dr.roy@CLINIQUE.example; sec@cabinet.example');
  const sent = calls.find((c) => c.method === 'sendRaw')!.params.message;
  assert.deepEqual(sent.to, ['Dr.Roy@clinique.example', 'sec@cabinet.example']);
  assert.equal(sent.messageId, '<redirect_tok-1@morvan.example>');
  assert.match(sent.raw, /^Resent-From: cabinet@morvan\.example\r\n/);
  assert.doesNotMatch(sent.raw, /Return-Path/);
  assert.equal(opened(reading).options.redirect?.outcome, 'sent');
});

test('a redirect is held for the checks of a new message until confirmed; without any it leaves at once', async () => {
  const cases = [
    {
      name: 'IBAN in the text, an outside recipient, an Exchange tip',
      text: 'Virement sur FR14 2004 1010 0505 0001 3M02 606 merci.',
      security: { warnExternalRecipients: true },
      exchange: true,
      to: 'dr.roy@clinique.example, sec@morvan.example',
      warnings: ['sensitive-data', 'external-recipients', 'mail-tips'],
    },
    {
      name: 'outside recipients not asked for, no Exchange account, nothing sensitive',
      text: 'Bonjour',
      security: {},
      exchange: false,
      to: 'dr.roy@clinique.example',
      warnings: [],
    },
  ];
  for (const c of cases) {
    const { reading, calls, target, el } = setup({
      settings: { security: c.security },
      messages: {
        m1: {
          id: 'm1',
          from: ['Anne <anne@clinique.example>'],
          subject: 'RIB',
          text: c.text,
          seen: true,
        },
      },
      answer: ({ method }) =>
        method === 'recipientMailTips'
          ? [{ address: 'dr.roy@clinique.example', automaticReply: 'Absent jusqu’au 5.' }]
          : undefined,
    });
    await reading.open({ ...target('m1'), exchange: c.exchange });
    const form = el({ 'data-message-id': 'm1' }, { redirectTo: c.to });
    await reading.runAction('message.redirect.send', form);
    const held = opened(reading).options.redirect;
    assert.deepEqual(held?.warnings?.map((w) => w.token) ?? [], c.warnings, c.name);
    if (c.warnings.length) {
      assert.equal(calls.filter((x) => x.method === 'sendRaw').length, 0, c.name);
      const external = held!.warnings!.find((w) => w.token === 'external-recipients');
      assert.deepEqual(external && 'addresses' in external ? external.addresses : [], [
        'dr.roy@clinique.example',
      ]);
      await reading.runAction('message.redirect.confirm', form);
    }
    assert.equal(calls.filter((x) => x.method === 'sendRaw').length, 1, c.name);
    assert.equal(opened(reading).options.redirect?.outcome, 'sent', c.name);
  }
});

test('recipients edited after the warning are checked again before the redirect leaves', async () => {
  const { reading, calls, target, el } = setup({
    settings: { security: { warnExternalRecipients: true } },
    messages: {
      m1: {
        id: 'm1',
        from: ['Anne <anne@clinique.example>'],
        subject: 'RIB',
        text: 'Virement sur FR14 2004 1010 0505 0001 3M02 606 merci.',
        seen: true,
      },
    },
  });
  await reading.open(target('m1'));
  const sent = () => calls.filter((x) => x.method === 'sendRaw').map((x) => x.params.message.to);
  const form = (to: string) => el({ 'data-message-id': 'm1' }, { redirectTo: to });
  const warned = () => opened(reading).options.redirect?.warnings?.map((w) => w.token) ?? [];

  await reading.runAction('message.redirect.send', form('sec@morvan.example'));
  assert.deepEqual(warned(), ['sensitive-data']);
  // An outside address typed after the warning: confirming does not send, it warns about it.
  await reading.runAction(
    'message.redirect.confirm',
    form('sec@morvan.example, dr.roy@clinique.example'),
  );
  assert.deepEqual(sent(), []);
  assert.deepEqual(warned(), ['sensitive-data', 'external-recipients']);
  // The same recipients, in another order and case, are the ones the user confirmed.
  await reading.runAction(
    'message.redirect.confirm',
    form('Dr.Roy@clinique.example, sec@morvan.example'),
  );
  assert.deepEqual(sent(), [['Dr.Roy@clinique.example', 'sec@morvan.example']]);

  // A recipient removed after the warning brings nothing new: the confirmation holds.
  await reading.runAction('message.redirect', el({ 'data-message-id': 'm1' }));
  await reading.runAction('message.redirect.send', form('sec@morvan.example, chef@morvan.example'));
  assert.deepEqual(warned(), ['sensitive-data']);
  await reading.runAction('message.redirect.confirm', form('sec@morvan.example'));
  assert.deepEqual(sent().at(-1), ['sec@morvan.example']);
});

test('a social security number in a redirected message is not warned about from a health-messaging account', async () => {
  const cases = [
    { name: 'ordinary account', mssante: false, kinds: ['iban', 'social-security'] },
    { name: 'MSSanté account', mssante: true, kinds: ['iban'] },
  ];
  for (const c of cases) {
    const { reading, target, el } = setup({
      messages: {
        m1: {
          id: 'm1',
          from: ['Anne <anne@clinique.example>'],
          subject: 'Dossier',
          text: 'IBAN FR76 3000 6000 0112 3456 7890 189 et NIR 1.85.05.78.006.084-91',
          seen: true,
        },
      },
    });
    await reading.open({ ...target('m1'), mssante: c.mssante });
    await reading.runAction(
      'message.redirect.send',
      el({ 'data-message-id': 'm1' }, { redirectTo: 'sec@morvan.example' }),
    );
    const warning = opened(reading).options.redirect?.warnings?.[0];
    assert.deepEqual(warning && 'kinds' in warning ? warning.kinds : [], c.kinds, c.name);
  }
});

test('blocking a sender saves a rule moving its mail to Junk, then moves the message there', async () => {
  const { reading, calls, target, el } = setup();
  await reading.open(target('m1'));
  await reading.runAction('message.blockSender', el({ 'data-message-id': 'm1' }));
  assert.equal(opened(reading).options.blockSender?.domain, '@reseau.example');
  await reading.runAction(
    'message.confirmBlockSender',
    el({ 'data-message-id': 'm1', 'data-block-target': 'domain' }),
  );
  const rule = calls.find((c) => c.method === 'saveRule')!.params.rule;
  assert.equal(rule.name, 'Domaine bloqué : reseau.example');
  assert.deepEqual(rule.actions, [{ kind: 'move', destFolderId: 'Junk' }]);
  const move = calls.find((c) => c.method === 'moveMessage')!.params;
  assert.deepEqual(move, { accountId: 'a1', messageId: 'm1', destFolder: 'Junk' });
  assert.equal(opened(reading).options.blockSender?.done, true);
});

test('a quick reply goes to its hook with the typed text and mode; the outcome is shown', async () => {
  const sent: unknown[] = [];
  const { reading, target, el } = setup({
    hooks: {
      compose: {
        quickReply: async (source, reply) => {
          sent.push({ id: source.messageId, ...reply });
          return 'queued';
        },
      },
    },
  });
  await reading.open(target('m1'));
  await reading.runAction(
    'message.quickReply',
    el({ 'data-message-id': 'm1' }, { quickReplyBody: '  ' }),
  );
  assert.deepEqual(sent, [], 'nothing is sent without text');
  await reading.runAction(
    'message.quickReply',
    el({ 'data-message-id': 'm1' }, { quickReplyBody: 'Bien reçu.', quickReplyMode: 'replyAll' }),
  );
  assert.deepEqual(sent, [{ id: 'm1', body: 'Bien reçu.', replyAll: true, expand: false }]);
  assert.deepEqual(opened(reading).options.quickReply, {
    body: '',
    replyAll: true,
    outcome: 'queued',
  });
});

test('while encryption is required, nothing the pane sends itself leaves, and each says why as the editor does', async () => {
  const calendar = [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'METHOD:REQUEST',
    'BEGIN:VEVENT',
    'UID:staff-1@clinique.example',
    'DTSTAMP:20260601T080000Z',
    'DTSTART:20260615T090000Z',
    'DTEND:20260615T100000Z',
    'SUMMARY:Staff',
    'ORGANIZER:mailto:anne@clinique.example',
    'ATTENDEE;PARTSTAT=NEEDS-ACTION:mailto:cabinet@morvan.example',
    'END:VEVENT',
    'END:VCALENDAR',
    '',
  ].join('\r\n');
  const refusal =
    'Envoi refusé : « Exiger le chiffrement à l’envoi » est coché, et ce poste ne sait pas chiffrer les messages. Décochez-le dans Réglages › Sécurité pour envoyer.';
  const cases: [string, string, Record<string, string>, Record<string, string>][] = [
    ['a read receipt', 'message.sendReadReceipt', {}, {}],
    ['an invitation answer', 'invitation.respond', { 'data-response': 'ACCEPTED' }, {}],
    ['a vote', 'message.vote', { 'data-vote-index': '0' }, {}],
    ['an unsubscribe by mail', 'message.confirmUnsubscribe', {}, {}],
    ['a redirect', 'message.redirect.send', {}, { redirectTo: 'sec@morvan.example' }],
  ];
  for (const [name, action, attributes, fields] of cases) {
    for (const required of [true, false]) {
      const { reading, calls, target, el } = setup({
        settings: { security: { requireEncryption: required } },
        messages: {
          m1: {
            id: 'm1',
            from: ['Anne <anne@clinique.example>'],
            subject: 'Staff',
            text: 'Invitation',
            seen: true,
            messageId: '<staff@clinique.example>',
            dispositionNotificationTo: 'anne@clinique.example',
            listUnsubscribe: { to: 'stop@clinique.example', subject: 'unsubscribe', body: '' },
            voting: { options: ['Oui', 'Non'] },
            attachments: [
              { id: '1', filename: 'invite.ics', mimeType: 'text/calendar', size: 400 },
            ],
          },
        },
        answer: ({ method }) =>
          method === 'getAttachment' ? { dataBase64: textToBase64(calendar) } : undefined,
      });
      await reading.open(target('m1'));
      await new Promise((resolve) => setTimeout(resolve, 0));
      await reading.runAction(action, el({ 'data-message-id': 'm1', ...attributes }, fields));
      const sent = calls.filter((c) => c.method === 'sendRaw' || c.method === 'sendMessage');
      const errors = Object.values(opened(reading).options.errors);
      if (required) {
        assert.deepEqual(sent, [], `${name}: nothing leaves`);
        assert.deepEqual(errors, [refusal], `${name}: the refusal in words`);
      } else {
        assert.equal(sent.length, 1, `${name}: it leaves when not required`);
        assert.deepEqual(errors, [], name);
      }
    }
  }
});
