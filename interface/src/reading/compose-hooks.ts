// What the reading pane asks of the editor: one optional function per way of
// answering or reusing the open message. A control is drawn only when its
// function is given, so the pane stays honest until the editor is mounted.

import type { ReadingMessage } from './reading-message.ts';

/** The open message as the editor receives it, with where it lives. */
export interface ComposeSource {
  accountId: string;
  /** The agent's identifier of the message (not the unified one). */
  messageId: string;
  message: ReadingMessage;
  /** Text the user selected inside the message's text body, quoted instead of the whole body. */
  selectedText?: string;
}

export type SnoozePreset = 'laterToday' | 'tomorrow' | 'nextWeek';
export type FollowUpPreset = 'laterToday' | 'tomorrow' | 'twoDays' | 'oneWeek';

/** The quick reply typed under the message; `replyAll` answers every recipient. */
export interface QuickReply {
  body: string;
  replyAll: boolean;
  /** True opens the full editor with the text instead of sending. */
  expand: boolean;
}

/** The outcome the pane shows after a quick reply. */
export type QuickReplyOutcome = 'sent' | 'queued' | 'opened';

export interface ReadingComposeHooks {
  reply?(source: ComposeSource): void | Promise<void>;
  replyAll?(source: ComposeSource): void | Promise<void>;
  replyList?(source: ComposeSource): void | Promise<void>;
  forward?(source: ComposeSource): void | Promise<void>;
  forwardAsAttachment?(source: ComposeSource): void | Promise<void>;
  editAsNew?(source: ComposeSource): void | Promise<void>;
  /** Only offered for a message of the account's Drafts folder. */
  editDraft?(source: ComposeSource): void | Promise<void>;
  quickReply?(source: ComposeSource, reply: QuickReply): Promise<QuickReplyOutcome>;
  /** Opens the editor to an address the message gives (a mailto link), from the message's account. */
  writeTo?(source: ComposeSource, to: { address: string; subject: string }): void;
  snooze?(source: ComposeSource, preset: SnoozePreset): Promise<void>;
  followUp?(source: ComposeSource, preset: FollowUpPreset): Promise<void>;
}

/** The toolbar and "more" menu entries backed by a compose hook, in the pane's order. */
export const COMPOSE_ACTIONS = {
  'message.reply': 'reply',
  'message.replyAll': 'replyAll',
  'message.replyList': 'replyList',
  'message.forward': 'forward',
  'message.forwardAsAttachment': 'forwardAsAttachment',
  'message.editAsNew': 'editAsNew',
  'message.editDraft': 'editDraft',
} as const satisfies Record<string, keyof ReadingComposeHooks>;
