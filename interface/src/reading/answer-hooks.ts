// The reading pane's answer controls, backed by the composer's entry points.

import type { ComposeEntryPoints } from '../compose/entry-points.ts';
import type { ComposeSource, ReadingComposeHooks } from './compose-hooks.ts';

function place(source: ComposeSource) {
  const { message } = source;
  return {
    accountId: source.accountId,
    id: source.messageId,
    messageId: message.messageId,
    folder: message.folder,
    subject: message.subject,
    from: message.from,
  };
}

/** The hooks the reading pane draws its reply, forward, snooze and follow-up controls from. */
export function readingComposeHooks(entry: ComposeEntryPoints): ReadingComposeHooks {
  return {
    reply: (s) => void entry.reply(s.accountId, s.messageId, s.selectedText ?? null),
    replyAll: (s) => void entry.replyAll(s.accountId, s.messageId, s.selectedText ?? null),
    replyList: (s) => void entry.replyToList(s.accountId, s.messageId),
    forward: (s) => void entry.forward(s.accountId, s.messageId),
    forwardAsAttachment: (s) => void entry.forwardAsAttachment(s.accountId, [s.messageId]),
    editAsNew: (s) => void entry.editAsNew(s.accountId, s.messageId),
    editDraft: (s) => void entry.editDraft(s.accountId, s.messageId),
    async quickReply(s, reply) {
      // Answering everyone, or asking for the full editor, opens the editor; the pane keeps the typed text.
      if (reply.expand || reply.replyAll) {
        const opened = reply.replyAll
          ? await entry.replyAll(s.accountId, s.messageId)
          : await entry.reply(s.accountId, s.messageId);
        if (!opened) throw new Error('editor unavailable');
        return 'opened';
      }
      if (!(await entry.quickReply(s.accountId, s.messageId, reply.body)))
        throw new Error('quick reply not sent');
      return 'sent';
    },
    snooze: (s, preset) => entry.snooze(place(s), preset),
    followUp: (s, preset) => entry.followUp(place(s), preset),
  };
}
