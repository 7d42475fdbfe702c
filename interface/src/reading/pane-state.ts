// What the reading pane holds for the open message and what its mount gives
// it: the per-message state, the pane's model, the options, the refusal texts
// and the limits its actions keep to.

import type { SettingsRecord } from '@voldrane/contract/settings-record';
import type { ComposeWarning } from '../compose/checks.ts';
import type { AttachedMessageView } from '../mail/message-files.ts';
import type { SecurityBanner } from '../mail/protection.ts';
import type { AgentClient } from '../host/agent-client.ts';
import type { Invitation, InvitationResponse } from '../calendar/invitations.ts';
import type { MessagePlace, ReadingPaneHooks, ScamVerdict } from './hooks.ts';
import type { PrintOptions } from './print-pages.ts';
import type { ReadingMessage } from './reading-message.ts';
import type { OrganiseState } from './organise-actions.ts';
import type { ListedMessage } from './organise.ts';
import type { ReadingModel } from './reading-model.ts';
import type { LocalTranslationState } from './local-translation.ts';
import type { UndoBatch } from '../message-list/undo.ts';

export const INLINE_IMAGE_MAX_BYTES = 10 * 1024 * 1024;
export const INLINE_IMAGE_MAX_COUNT = 12;
export const SOURCE_MAX_BYTES = 256 * 1024;
export const REMOTE_SENDERS_KEPT = 500;
export const LEGITIMATE_SENDERS_KEPT = 500;
export const VCARD_MAX_BYTES = 5 * 1024 * 1024;
export const VCARD_MAX_CARDS = 5000;

/** A vCard attachment, by type or by name. */
export const isVcard = (a: { mimeType: string; filename: string }): boolean =>
  a.mimeType === 'text/vcard' || a.mimeType === 'text/x-vcard' || /\.vcf$/i.test(a.filename);

export interface FolderRef {
  path: string;
  specialUse: string | null;
}

/** What the list knows of the row being opened. */
export interface OpenTarget {
  rowId: string;
  accountId: string;
  messageId: string;
  /** The account's own address (read receipts, redirects, own-sender checks). */
  accountAddress: string;
  /** The name the account's messages carry in From (the pane's own answers too). */
  accountName?: string;
  folders: readonly FolderRef[];
  /** False when reopening the last message at start: it is not marked read. */
  autoRead?: boolean;
  /** An Exchange or EWS account: flag dates, completion and the focused inbox apply. */
  exchange?: boolean;
  /** A health-messaging (MSSanté) mailbox: social security numbers are its ordinary content. */
  mssante?: boolean;
}

export type Preview =
  | { attachmentId: string; kind: 'image'; src: string }
  | { attachmentId: string; kind: 'pdf'; pages: string[]; truncated: boolean }
  | { attachmentId: string; kind: 'document'; srcdoc: string; truncated: boolean }
  | { attachmentId: string; kind: 'text'; text: string; truncated: boolean };

export interface ReadingState {
  rowId: string;
  place: MessagePlace;
  accountAddress: string;
  accountName?: string;
  message: ReadingMessage;
  folders: readonly FolderRef[];
  viewMode: 'html' | 'text';
  /** A dark theme darkens HTML bodies (the appearance's choice); the light background undoes it. */
  darkBodies: boolean;
  lightBackground: boolean;
  clickableLinks: boolean;
  firstContact: boolean;
  impersonated: { name: string; address: string } | null;
  protection: SecurityBanner | null;
  inlineImages: { attachmentId: string; src: string }[];
  preview: Preview | null;
  /** The attachment (or "all") whose risky download waits for a confirmation. */
  confirmDownload: string | null;
  attachedMessage: { attachmentId: string; view: AttachedMessageView; srcdoc: string } | null;
  source: string | null;
  redirect: {
    to: string;
    outcome: 'invalid' | 'encoding' | 'failed' | 'sent' | null;
    /** What the user confirms before the message leaves again (sensitive data, outsiders, tips). */
    warnings?: ComposeWarning[];
    /** The recipients those warnings were given for: a confirmation holds for them only. */
    warnedTo?: string[];
  } | null;
  readReceipt: 'offered' | 'sent' | 'dismissed' | null;
  invitation: {
    invitation: Invitation;
    /** A request from someone else, with addresses that fit a reply. */
    canRespond: boolean;
    /** The answer sent while the page runs. */
    response: InvitationResponse | null;
    /** Exchange answered the meeting itself, or refused the answer. */
    exchange: 'answered' | 'denied' | null;
    /** A received answer (REPLY) applied to the stored event. */
    applied: 'applied' | 'already-applied' | 'unknown-event' | 'error' | null;
  } | null;
  /** A day, a time and a video-meeting link found in the message, offered as an event. */
  meetingSuggestion: { service: string; day: string; start: number } | null;
  /** Clinical documents read from the message's IHE XDM archives, in attachment order. */
  clinicalDocuments: ClinicalDocumentView[];
  /** The pages of a clinical document's PDF, drawn under it (one document at a time). */
  clinicalPreview: { index: number; pages: string[]; truncated: boolean } | null;
  /** Laboratory reports (HPRIM) read from the message's text attachments. */
  labReports: LabReportView[];
  /** A vCard attachment imported into the address book. */
  cards: { attachmentId: string; outcome: 'imported' | 'none' | 'error'; count: number } | null;
  unsubscribe: 'ask' | 'sent' | 'error' | null;
  blockSender: { asking: boolean; domain: string | null; done: boolean } | null;
  speaking: boolean;
  /** A link waiting for confirmation: a suspicious one from the links panel, or one followed in the body. */
  leaving: { url: string; from: 'suspicious' | 'body' } | null;
  /** Removing attachments: the one asked about (or "all"), then the outcome. */
  removal: {
    asking: string | null;
    outcome: 'protected' | 'nothing' | 'error' | 'partial' | 'done' | null;
  } | null;
  /** The quick reply typed under the message, and its outcome. */
  quickReply: { body: string; replyAll: boolean; outcome: string | null };
  /** The copilot's phishing verdict on the message, once known. */
  phishing: { verdict: 'safe' | 'suspicious'; reasons: string[] } | null;
  /** The scam engine's verdict and what the user did with it. */
  scam: {
    verdict: ScamVerdict | null;
    report: 'sent' | 'anonymous' | 'notSent' | null;
    legitimate: 'sent' | 'kept' | null;
  };
  /** Whether the clinical validation module is on (the report tab shows only then). */
  crIntakeOffered: boolean;
  /** What became of the report sent towards a patient record. */
  crIntake: { outcome: string; reason: string | null } | null;
  /** Messages near this one in meaning, once asked for. */
  similar: { id: string; subject: string; from: string; folder: string }[] | null;
  /** The assistant is on and the agent can look for similar messages. */
  similarOffered: boolean;
  /**
   * The folder chosen in the move menu: none until the user chooses one (or the one
   * last moved to in this account), so no click moves a message to a folder nobody picked.
   */
  moveTarget: string;
  /** The note of the snooze or follow-up just set. */
  scheduled: 'snoozed' | 'followUp' | null;
  /** The other listed messages of the open message's conversation, oldest first. */
  thread: { place: MessagePlace; from: string; subject: string; date: string | null }[];
  /** A link or an address put on the clipboard, and whether that worked. */
  copied: { text: string; outcome: 'copied' | 'error' } | null;
  /** The sender filed in the address book from this pane, or found there already. */
  senderContact: 'created' | 'already-exists' | null;
  /** The find bar: what is searched and which match is current. */
  find: { text: string; current: number } | null;
  /** The translation made on this device: its offer, its run and its result. */
  localTranslation?: LocalTranslationState;
  /** Pin, mute, VIP, tags, screener, category, flag dates, focus, sweep, clean-up, vote. */
  organise: OrganiseState;
  /** The protection banner shows its warnings and fingerprint. */
  protectionDetails: boolean;
  /** The header's addresses (lower case) the address book knows, once asked. */
  knownAddresses: Record<string, boolean>;
  /** Per action: running now. */
  pending: Record<string, boolean>;
  /** Per action: the error text shown beside it. */
  errors: Record<string, string>;
}

/** A CDA document of an XDM archive, as the pane shows it. */
export interface ClinicalDocumentView {
  attachmentId: string;
  title: string;
  typeLabel: string | null;
  createdAt: string | null;
  author: string | null;
  patient: string | null;
  /** The document's own text, or its embedded file (a PDF most often). */
  text: string | null;
  file: { mediaType: string; bytes: Uint8Array } | null;
}

/** An HPRIM laboratory report, as the pane shows it. */
export interface LabReportView {
  attachmentId: string;
  filename: string;
  sender: string | null;
  patient: string | null;
  birthDate: string | null;
  results: {
    label: string;
    value: string;
    unit: string | null;
    range: string | null;
    abnormal: string | null;
  }[];
  comments: string[];
}

export type ReadingPaneModel =
  | null
  | { loading: { messageId: string } }
  | { openFailed: { messageId: string } }
  | { model: ReadingModel; options: ReadingState };

export interface ReadingPaneOptions {
  agent: AgentClient;
  settings: {
    getSettings(): Promise<SettingsRecord>;
    updateSettings(partial: Record<string, unknown>): Promise<SettingsRecord>;
  };
  hooks: ReadingPaneHooks;
  /** The interface journal: failures the user cannot act on. */
  journal?(line: string): void;
  /** The message was marked read: the list row and counts follow. */
  onMarkedRead?(place: MessagePlace): void;
  /** The message left the folder (moved, deleted): the list reloads. */
  onRemoved?(place: MessagePlace): void;
  /** Moves the list's undo banner offers to take back (a sweep, a conversation clean-up). */
  onUndoable?(batch: UndoBatch): void;
  /** Runs a search of the list for messages from this address. */
  searchSender?(address: string): void;
  /** The ids of the next rows' newest messages, per account, to fetch their bodies early. */
  nextMessages?(): { accountId: string; messageIds: string[] }[];
  /** The listed messages of a row's conversation, with where the agent finds them. */
  conversation?(rowId: string): ListedMessage[];
  /** Every message the list holds (a sweep looks for the sender's others). */
  listed?(): ListedMessage[];
  /** Shows a message of the account in its folder (a similar message chosen). */
  openMessage?(place: MessagePlace, folder: string): void;
  /** Opens in the pane a new copy of the open message, in the same folder (the list reloads by itself). */
  openCopy?(place: MessagePlace): void;
  /** A settings list the list reads changed (pin, mute, VIP, screener, category). */
  onListChanged?(): void;
  /** The interface's texts and language (print pages). */
  t?: PrintOptions['t'];
  locale?(): string;
  /** A random token for Message-IDs and boundaries. */
  token?(): string;
  now?(): Date;
}

/** Refusals the pane draws in its own error line. */
export interface PaneErrorTexts {
  junkMissing: string;
  linkRefused: string;
  removalImpossible: string;
  senderWithoutAddress: string;
  /** {max}: how many messages the pinned list holds at most. */
  pinnedFull: string;
  noConversationId: string;
  dueInvalid: string;
  trashMissing: string;
  destinationMissing: string;
  saveUnavailable: string;
  snoozeNoMessageId: string;
  snoozeAlready: string;
  /** {max}: how many senders the VIP list holds at most. */
  vipFull: string;
  screenerFull: string;
  noAddressDecision: string;
  noAddressCategory: string;
  noAddressVip: string;
  /** The editor's own refusal while encryption is required. */
  encryptionRequired: string;
}

export interface ActionElement {
  getAttribute(name: string): string | null;
  getFormFieldValue?(name: string): string | boolean | null;
}
