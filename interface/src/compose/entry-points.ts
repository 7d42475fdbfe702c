// The composer's entry points as plain functions, for the reading pane's
// hooks and the message list's menus: replies, forwards, editing again,
// the quick reply, snooze and follow-up.

import { snoozeUntil } from '../mail/reminders.ts';
import type { ComposeController } from './controller.ts';
import { followUpAt, type FollowUpPreset, type FollowUpReminders } from './follow-up.ts';
import type { SnoozedMessage, SnoozeRunner } from './snooze.ts';

export type SnoozePreset = 'laterToday' | 'tomorrow' | 'nextWeek';
export const SNOOZE_PRESETS: readonly SnoozePreset[] = ['laterToday', 'tomorrow', 'nextWeek'];

/** The message a follow-up is set on, as the reading pane knows it. */
export interface FollowedMessage {
  accountId: string;
  /** The agent's id of the message. */
  id: string;
  /** Its Message-ID header, when it has one. */
  messageId: string | null;
  subject: string;
  /** Its sender. */
  from: string;
}

export interface ComposeEntryPoints {
  newMessage(accountId?: string): boolean;
  reply(accountId: string, messageId: string, selectedText?: string | null): Promise<boolean>;
  replyAll(accountId: string, messageId: string, selectedText?: string | null): Promise<boolean>;
  replyToList(accountId: string, messageId: string): Promise<boolean>;
  forward(accountId: string, messageId: string): Promise<boolean>;
  forwardAsAttachment(accountId: string, messageIds: string[]): Promise<boolean>;
  editAsNew(accountId: string, messageId: string): Promise<boolean>;
  editDraft(accountId: string, messageId: string): Promise<boolean>;
  quickReply(accountId: string, messageId: string, text: string): Promise<boolean>;
  snooze(message: SnoozedMessage, preset: SnoozePreset): Promise<void>;
  followUp(
    message: FollowedMessage,
    preset: FollowUpPreset,
    unlessReplied?: boolean,
  ): Promise<void>;
}

export interface EntryPointOptions {
  controller: ComposeController;
  snooze: SnoozeRunner;
  followUps: FollowUpReminders;
  /** The account's inbox and sent folder paths, for the reply check of a follow-up. */
  replyFolders(accountId: string): Promise<string[]>;
  now?(): Date;
}

export function composeEntryPoints(options: EntryPointOptions): ComposeEntryPoints {
  const { controller } = options;
  const now = options.now ?? (() => new Date());
  return {
    newMessage: (accountId) => controller.newMessage(accountId),
    reply: (a, m, s) => controller.reply(a, m, s),
    replyAll: (a, m, s) => controller.replyAll(a, m, s),
    replyToList: (a, m) => controller.replyToList(a, m),
    forward: (a, m) => controller.forward(a, m),
    forwardAsAttachment: (a, ids) => controller.forwardAsAttachment(a, ids),
    editAsNew: (a, m) => controller.editAsNew(a, m),
    editDraft: (a, m) => controller.editDraft(a, m),
    quickReply: (a, m, text) => controller.quickReply(a, m, text),
    async snooze(message, preset) {
      await options.snooze.snooze(message, snoozeUntil(preset, now()));
    },
    async followUp(message, preset, unlessReplied = true) {
      const folders =
        unlessReplied && message.messageId ? await options.replyFolders(message.accountId) : [];
      await options.followUps.schedule(
        {
          accountId: message.accountId,
          messageId: message.id,
          subject: message.subject,
          to: [message.from],
          ...(folders.length && message.messageId
            ? { unlessReplied: { messageIdHeader: message.messageId, folders } }
            : {}),
        },
        followUpAt(preset, now()),
      );
    },
  };
}
