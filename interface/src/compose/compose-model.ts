// What the editor is given and what it shows: its options and settings, the
// model the page draws, the state of the message being written, and how two
// states of a draft compare.

import type { AgentClient } from '../host/agent-client.ts';
import { isAcceptableAddress, scanAddressList } from '../mail/addresses.ts';
import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import type { MailLocale } from '../mail/texts.ts';
import type { MessageTemplate } from '../mail/templates.ts';
import { identityEntry, type ComposeAccount } from './accounts.ts';
import type { ComposeWarning, MailTipNotice } from './checks.ts';
import { estimateSize, type ComposeDraft } from './draft.ts';
import { signatureChoices } from './signature.ts';
import type { ScheduledSendRunner } from './scheduled-send.ts';
import type { DraftsService, StoredDraft } from './tasks.ts';

export const AUTOSAVE_MS = 1_500;
/** Live mail tips are asked this long after the recipients last changed. */
export const LIVE_TIPS_MS = 1_000;
/** How long a send notice stays before it leaves by itself. */
export const NOTICE_MS = 8_000;
/** How long a send waits for the server's mail tips before going on without them. */
export const SEND_TIPS_MS = 3_000;

export type ComposeStatus = '' | 'draft-saved' | 'template-saved' | 'sent' | 'queued';
export type SendNotice = '' | 'sent' | 'queued' | 'alreadySent' | 'undone';

export interface ComposeModel {
  /** Changes whenever the controller rewrote the fields: the view draws them again. */
  revision: number;
  fields: ComposeDraft;
  listShown: boolean;
  status: ComposeStatus;
  errorMessage: string;
  /** Why the last save of the draft was refused ('' once a save went through). */
  draftRefusal: string;
  warnings: ComposeWarning[];
  /** The server's tips on the recipients while writing (Exchange accounts only). */
  mailTips: MailTipNotice[];
  sizeLimit: number | null;
  estimate: number;
  sending: boolean;
  canSendAndArchive: boolean;
  canRequestVotes: boolean;
  aiEnabled: boolean;
  fromAccounts: { accountId: string; address: string; label: string }[];
  signatures: { id: string; name: string }[];
  templates: { items: MessageTemplate[]; canSave: boolean };
}

export interface ScreenModel {
  compose: ComposeModel | null;
  drafts: { items: StoredDraft[]; error: string };
  scheduledSends: { id: string; dueAt: string; subject: string; to: string; error?: string }[];
  undo: { taskId: string; dueAt: string } | null;
  sendNotice: SendNotice;
  /** Scheduled sends the server refused, with the reason, until the user closes them. */
  refused: { taskId: string; subject: string; text: string }[];
}

export interface ComposeSettings {
  undoSendSeconds: unknown;
  warnExternalRecipients: boolean;
  attachmentReminder: boolean;
  attachmentReminderKeywords: string;
  /**
   * The security settings require encryption, which this workstation cannot do: every
   * send is refused and says why rather than leave in clear.
   */
  requireEncryption?: boolean;
  /** The assistant is switched on: the editor offers to improve the draft. */
  aiEnabled?: boolean;
}

export type ComposeAgent = Pick<
  AgentClient,
  | 'getMessage'
  | 'getAttachment'
  | 'getRawMessage'
  | 'sendMessage'
  | 'listPendingActions'
  | 'discardPendingAction'
  | 'smtpSizeLimit'
  | 'moveMessage'
  | 'deleteMessage'
  | 'listFolders'
  | 'templateList'
  | 'templateSave'
  | 'templateRemove'
  | 'recipientMailTips'
>;

export interface ComposeOptions {
  agent: ComposeAgent;
  drafts: DraftsService;
  runner: ScheduledSendRunner | null;
  accounts(): ComposeAccount[];
  /** The account shown in the mail view (null in the unified view). */
  shownAccountId(): string | null;
  settings(): ComposeSettings;
  locale(): MailLocale;
  /** Tells the desktop shell a message is being written (updates wait). */
  setComposing?(composing: boolean): void;
  now?(): number;
  newId?(): string;
}

/** What one field of the editor's form gives: text, or whether a box is checked. */
export type FormReader = (name: string) => string | boolean | null;
export type DataReader = (name: string) => string | null;

/** The message being written and where its saving and sending stand. */
export interface Session {
  draft: ComposeDraft;
  draftId: string;
  stored: boolean;
  savedKey: string;
  /** The state the last queued save writes (a large attachment takes a while to cross). */
  savingKey: string;
  quote: string;
  signatureBlock: string | null;
  listShown: boolean;
  status: ComposeStatus;
  errorMessage: string;
  /**
   * Why the last save of the draft was refused, in the user's language; ''
   * once a save went through. The message stays in the editor meanwhile.
   */
  draftRefusal: string;
  warnings: ComposeWarning[];
  /** The live tips and the account and recipients they were asked for. */
  mailTips: MailTipNotice[];
  tipsKey: string;
  sending: boolean;
  done: boolean;
  /** A message of the server's Drafts folder this one replaces (deleted once sent). */
  replaces: { accountId: string; messageId: string } | null;
  /** The answered message ("send and archive"). */
  answered: { accountId: string; messageId: string } | null;
  revision: number;
  /**
   * Changed since it opened (every change asks for an automatic save). A message closed
   * untouched leaves no draft behind: the editor's own redraw of it is no change.
   */
  edited: boolean;
}

/** The valid recipient addresses of To, Cc and Bcc, lower-cased, once each, in order. */
export function tipRecipients(d: Pick<ComposeDraft, 'to' | 'cc' | 'bcc'>): string[] {
  const out = new Set<string>();
  for (const field of [d.to, d.cc, d.bcc])
    for (const a of scanAddressList(field))
      if (isAcceptableAddress(a.address)) out.add(a.address.toLowerCase());
  return [...out].sort();
}

/** What two states compare on to tell whether the draft changed. */
export function draftKey(d: ComposeDraft): string {
  const body = d.isHtml
    ? sanitizeEditableHtml(d.bodyHtml)
        .replace(/<[^>]*>/g, '')
        .replace(/\s+/g, '')
    : d.bodyText.replace(/\s+/g, '');
  return JSON.stringify([
    d.accountId,
    d.fromAddress,
    d.to,
    d.cc,
    d.bcc,
    d.subject,
    body,
    d.isHtml,
    d.priority,
    d.sensitivity,
    d.expiry,
    d.replyBy,
    d.flagRequestAction,
    d.votingOptions,
    d.requestReadReceipt,
    d.requestDeliveryReceipt,
    d.attachments.map((a) => [a.filename, a.mimeType, a.data.length]),
  ]);
}

export class ComposeError extends Error {
  override name = 'ComposeError';
}

/** How the editor opens on a draft. */
export interface ComposeOpening {
  /** The quote the signature goes above. */
  quote?: string;
  replaces?: Session['replaces'];
  answered?: Session['answered'];
  /** The stored draft it continues. */
  stored?: { id: string };
  /** False: the draft keeps its own signature and copies. */
  applyIdentity?: boolean;
  listShown?: boolean;
  /** Opened with a text written for the user (kept as a draft even when closed untouched). */
  edited?: boolean;
}

/** What the page draws of the message being written. */
export function composeModel(
  s: Session,
  input: {
    accounts: readonly ComposeAccount[];
    sizeLimit: number | null;
    aiEnabled: boolean;
    templates: MessageTemplate[];
  },
): ComposeModel {
  const account = input.accounts.find((a) => a.id === s.draft.accountId);
  const fromAccounts = input.accounts.flatMap((a) => [
    {
      accountId: a.id,
      address: a.email,
      label: a.displayName ? `${a.displayName} <${a.email}>` : a.email,
    },
    ...identityEntry(a).identity!.aliases!.map((x) => ({
      accountId: a.id,
      address: x.address,
      label: x.name ? `${x.name} <${x.address}>` : x.address,
    })),
  ]);
  return {
    revision: s.revision,
    fields: s.draft,
    listShown: s.listShown,
    status: s.status,
    errorMessage: s.errorMessage,
    draftRefusal: s.draftRefusal,
    warnings: s.warnings,
    mailTips: s.mailTips,
    sizeLimit: input.sizeLimit,
    estimate: estimateSize(s.draft),
    sending: s.sending,
    canSendAndArchive: s.answered !== null,
    canRequestVotes: account?.exchange ?? false,
    aiEnabled: input.aiEnabled,
    fromAccounts,
    signatures: account
      ? signatureChoices(account.identity).map((x) => ({ id: x.id, name: x.name }))
      : [],
    templates: { items: input.templates, canSave: s.draft.mode === 'new' },
  };
}
