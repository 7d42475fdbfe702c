import assert from 'node:assert/strict';
import { test } from 'node:test';
import { textToBase64 } from '@voldrane/contract/base64';
import { createAgentClient } from '../host/agent-client.ts';
import { createReadingPaneController, type OpenTarget } from './controller.ts';
import type { ReadingPaneHooks } from './hooks.ts';

type Call = { method: string; params: any };

const ics = (method: string, partstat = 'NEEDS-ACTION') =>
  [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//Essai//FR',
    `METHOD:${method}`,
    'BEGIN:VEVENT',
    'UID:reunion-1@clinique.example',
    'DTSTAMP:20260601T080000Z',
    'DTSTART:20260615T090000Z',
    'DTEND:20260615T100000Z',
    'SUMMARY:Staff',
    'ORGANIZER:mailto:anne@clinique.example',
    `ATTENDEE;PARTSTAT=${partstat}:mailto:cabinet@morvan.example`,
    'END:VEVENT',
    'END:VCALENDAR',
    '',
  ].join('\r\n');

const VCARDS =
  'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anne Morel\r\nEMAIL:anne@clinique.example\r\nEND:VCARD\r\n';

function setup(input: {
  attachment: { filename: string; mimeType: string; text: string };
  exchange?: boolean;
  meeting?: unknown;
  from?: string;
  hooks?: ReadingPaneHooks;
}) {
  const calls: Call[] = [];
  const agent = createAgentClient(async (method, params: any) => {
    calls.push({ method, params });
    if (method === 'getMessage')
      return {
        id: 'm1',
        folder: 'INBOX',
        from: [input.from ?? 'Anne <anne@clinique.example>'],
        subject: 'Staff',
        text: 'Invitation',
        seen: true,
        messageId: '<inv@clinique.example>',
        attachments: [{ id: '1', ...input.attachment, size: input.attachment.text.length }],
      };
    if (method === 'getAttachment') return { dataBase64: textToBase64(input.attachment.text) };
    if (method === 'respondToMeeting') return input.meeting;
    return null;
  });
  const journal: string[] = [];
  const reading = createReadingPaneController({
    agent,
    settings: { getSettings: async () => ({}), updateSettings: async () => ({}) },
    hooks: input.hooks ?? {},
    journal: (line) => journal.push(line),
    token: () => 'tok',
    now: () => new Date(Date.UTC(2026, 5, 1, 12)),
  });
  const target: OpenTarget = {
    rowId: 'm1',
    accountId: 'a1',
    messageId: 'm1',
    accountAddress: 'cabinet@morvan.example',
    folders: [{ path: 'INBOX', specialUse: 'inbox' }],
    exchange: input.exchange === true,
  };
  const el = (attributes: Record<string, string> = {}) => ({
    getAttribute: (name: string) =>
      name === 'data-message-id' ? 'm1' : (attributes[name] ?? null),
  });
  const state = () => {
    const pane = reading.getModel();
    assert.ok(pane && 'model' in pane);
    return pane.options;
  };
  const settle = () => new Promise((r) => setTimeout(r, 0));
  return { reading, calls, target, el, state, settle, journal };
}

const invitation = { filename: 'invite.ics', mimeType: 'text/calendar', text: ics('REQUEST') };

test('an Exchange account answers the meeting itself; a denial is shown; an IMAP account mails an iMIP reply', async () => {
  const cases = [
    // [exchange, agent's answer, what goes out, state]
    [true, { handled: true }, [], { response: 'ACCEPTED', exchange: 'answered' }],
    [true, { handled: false, denied: true }, [], { response: null, exchange: 'denied' }],
    [true, { handled: false }, ['sendRaw'], { response: 'ACCEPTED', exchange: null }],
    [false, undefined, ['sendRaw'], { response: 'ACCEPTED', exchange: null }],
  ] as const;
  for (const [exchange, meeting, sent, expected] of cases) {
    const s = setup({ attachment: invitation, exchange, meeting });
    await s.reading.open(s.target);
    await s.settle();
    assert.equal(s.state().invitation?.canRespond, true);
    await s.reading.runAction('invitation.respond', s.el({ 'data-response': 'ACCEPTED' }));
    const methods = s.calls.map((c) => c.method);
    assert.equal(methods.includes('respondToMeeting'), exchange, JSON.stringify(meeting));
    assert.deepEqual(
      methods.filter((m) => m === 'sendRaw'),
      sent,
    );
    const held = s.state().invitation!;
    assert.deepEqual({ response: held.response, exchange: held.exchange }, expected);
  }
});

test("an iMIP reply is from the account's name and address", async () => {
  const s = setup({ attachment: invitation });
  await s.reading.open({ ...s.target, accountName: 'Dr Claire Morvan' });
  await s.settle();
  await s.reading.runAction('invitation.respond', s.el({ 'data-response': 'ACCEPTED' }));
  const { raw } = s.calls.find((c) => c.method === 'sendRaw')!.params.message;
  assert.match(raw, /^From: "?Dr Claire Morvan"? <cabinet@morvan\.example>\r?$/m);
});

test('a received answer is applied to the stored event by the organiser, and each outcome is shown', async () => {
  for (const outcome of [
    'applied',
    'already-applied',
    'unknown-event',
    'sender-mismatch',
  ] as const) {
    const seen: string[] = [];
    const s = setup({
      attachment: {
        filename: 'reply.ics',
        mimeType: 'text/calendar',
        text: ics('REPLY', 'ACCEPTED'),
      },
      hooks: {
        applyInvitationReply: async (text, sender) => {
          seen.push(sender, text.includes('METHOD:REPLY') ? 'reply' : 'other');
          return outcome;
        },
      },
    });
    await s.reading.open(s.target);
    await s.settle();
    assert.equal(s.state().invitation?.canRespond, false);
    await s.reading.runAction('invitation.applyReply', s.el());
    assert.deepEqual(seen, ['anne@clinique.example', 'reply']);
    assert.equal(s.state().invitation?.applied, outcome === 'sender-mismatch' ? 'error' : outcome);
  }
});

test('a vCard attachment is imported into the address book, at most 5,000 cards', async () => {
  const asked: [string, number][] = [];
  const s = setup({
    attachment: { filename: 'anne.vcf', mimeType: 'text/x-vcard', text: VCARDS },
    hooks: {
      importCards: async (text, maximum) => {
        asked.push([text, maximum]);
        return { imported: 1 };
      },
    },
  });
  await s.reading.open(s.target);
  await s.reading.runAction('attachment.importContacts', s.el({ 'data-attachment-id': '1' }));
  assert.deepEqual(asked, [[VCARDS, 5000]]);
  assert.deepEqual(s.state().cards, { attachmentId: '1', outcome: 'imported', count: 1 });

  const failing = setup({
    attachment: { filename: 'anne.vcf', mimeType: 'text/vcard', text: VCARDS },
    hooks: {
      importCards: async () => {
        throw new Error('carnet indisponible');
      },
    },
  });
  await failing.reading.open(failing.target);
  await failing.reading.runAction(
    'attachment.importContacts',
    failing.el({ 'data-attachment-id': '1' }),
  );
  assert.equal(failing.state().cards?.outcome, 'error');
  assert.match(failing.journal.join('\n'), /carnet indisponible/);
});

test('an accepted invitation goes into the agenda; when the agenda refuses, the sent answer still shows', async () => {
  const saved: string[] = [];
  const ok = setup({
    attachment: invitation,
    hooks: { saveInvitationToCalendar: async (text) => void saved.push(text) },
  });
  await ok.reading.open(ok.target);
  await ok.settle();
  await ok.reading.runAction('invitation.respond', ok.el({ 'data-response': 'TENTATIVE' }));
  assert.equal(saved.length, 1);
  assert.match(saved[0]!, /METHOD:REQUEST/);

  const refused = setup({
    attachment: invitation,
    hooks: {
      saveInvitationToCalendar: async () => {
        throw new Error('Invitation non enregistrée dans l’agenda.');
      },
    },
  });
  await refused.reading.open(refused.target);
  await refused.settle();
  await refused.reading.runAction(
    'invitation.respond',
    refused.el({ 'data-response': 'ACCEPTED' }),
  );
  assert.equal(refused.state().invitation?.response, 'ACCEPTED');
  assert.equal(refused.state().errors.invitation, 'Invitation non enregistrée dans l’agenda.');
  assert.deepEqual(refused.calls.filter((c) => c.method === 'sendRaw').length, 1);
});
