import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { ComposeEntryPoints } from '../compose/entry-points.ts';
import { readingComposeHooks } from './answer-hooks.ts';
import type { ComposeSource } from './compose-hooks.ts';
import type { ReadingMessage } from './reading-message.ts';

function recorder(answers: { quickReply?: boolean } = {}) {
  const calls: unknown[][] = [];
  const record =
    (name: string, answer: unknown = true) =>
    async (...args: unknown[]) => {
      calls.push([name, ...args]);
      return answer;
    };
  const entry = {
    newMessage: () => true,
    reply: record('reply'),
    replyAll: record('replyAll'),
    replyToList: record('replyToList'),
    forward: record('forward'),
    forwardAsAttachment: record('forwardAsAttachment'),
    editAsNew: record('editAsNew'),
    editDraft: record('editDraft'),
    quickReply: record('quickReply', answers.quickReply ?? true),
    snooze: record('snooze', undefined),
    followUp: record('followUp', undefined),
  } as unknown as ComposeEntryPoints;
  return { entry, calls };
}

const source: ComposeSource = {
  accountId: 'cab',
  messageId: 'cab:INBOX:7',
  selectedText: 'la phrase citée',
  message: {
    folder: 'INBOX',
    subject: 'Résultats',
    from: 'labo@x.fr',
    messageId: '<r7@x.fr>',
  } as ReadingMessage,
};

test('the pane’s controls reach the editor with the open message', async () => {
  const { entry, calls } = recorder();
  const hooks = readingComposeHooks(entry);
  hooks.reply!(source);
  hooks.forwardAsAttachment!(source);
  await hooks.snooze!(source, 'tomorrow');
  assert.deepEqual(calls, [
    ['reply', 'cab', 'cab:INBOX:7', 'la phrase citée'],
    ['forwardAsAttachment', 'cab', ['cab:INBOX:7']],
    [
      'snooze',
      {
        accountId: 'cab',
        id: 'cab:INBOX:7',
        messageId: '<r7@x.fr>',
        folder: 'INBOX',
        subject: 'Résultats',
        from: 'labo@x.fr',
      },
      'tomorrow',
    ],
  ]);
});

test('a quick reply is sent, or opens the editor for everyone or on request; a refusal is an error', async () => {
  const cases: [{ replyAll: boolean; expand: boolean }, string, string][] = [
    [{ replyAll: false, expand: false }, 'sent', 'quickReply'],
    [{ replyAll: true, expand: false }, 'opened', 'replyAll'],
    [{ replyAll: false, expand: true }, 'opened', 'reply'],
  ];
  for (const [mode, outcome, call] of cases) {
    const { entry, calls } = recorder();
    assert.equal(
      await readingComposeHooks(entry).quickReply!(source, { body: 'Merci.', ...mode }),
      outcome,
    );
    assert.equal(calls[0]![0], call);
  }
  const { entry } = recorder({ quickReply: false });
  await assert.rejects(
    readingComposeHooks(entry).quickReply!(source, {
      body: 'Merci.',
      replyAll: false,
      expand: false,
    }),
  );
});
