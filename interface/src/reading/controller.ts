// The reading pane's controller: opens a message (settings, the agent's
// answer, remote-content decision, marking read, first-contact tip), keeps
// the per-message state, and runs the actions on the open message. Every
// action checks the element's data-message-id against the open message, and
// every answer that arrives after another message was opened is dropped.

import { base64ToBytes, bytesToBase64 } from '@voldrane/contract/base64';
import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { MAX_PINNED_IDS } from '@voldrane/contract/search-criteria';
import { cleanRecipientTips, externalRecipients, scanAddressList } from '../mail/addresses.ts';
import { mailTipNotices, reportedSensitiveData, type ComposeWarning } from '../compose/checks.ts';
import { attachmentDanger, safeFileName } from '../mail/attachment-safety.ts';
import {
  isMessageAttachment,
  readEmlFile,
  removeAttachments,
  type AttachedMessageView,
} from '../mail/message-files.ts';
import { securityBanner, type SecurityBanner } from '../mail/protection.ts';
import { buildReadReceipt } from '../mail/read-receipt.ts';
import {
  redirectMessage,
  redirectRecipients,
  UnredirectableMessageError,
} from '../mail/redirect.ts';
import { blockSenderRule, senderDomain } from '../mail/rules.ts';
import { zipAttachments } from '../mail/zip.ts';
import type { AgentClient } from '../host/agent-client.ts';
import {
  buildInvitationReply,
  canRespond,
  readInvitation,
  type Invitation,
  type InvitationResponse,
} from '../calendar/invitations.ts';
import {
  checkPreviewSize,
  imageType,
  previewKind,
  previewText,
  SHEET_STYLE,
  sheetsHtml,
} from './attachment-preview.ts';
import { COMPOSE_ACTIONS, type ComposeSource } from './compose-hooks.ts';
import type { MessagePlace, ReadingPaneHooks, ScamReportNature, ScamVerdict } from './hooks.ts';
import { printPage, type PrintOptions } from './print-pages.ts';
import { readMessage, type ReadingAttachment, type ReadingMessage } from './reading-message.ts';
import { isXdmCandidateAttachment, readXdmDocuments } from '@voldrane/xdm';
import { detectInMessage, meetingLink } from '../agenda/from-message.ts';
import { looksLikeHprim, parseHprim } from '@voldrane/pravelon-clinical/hprim';
import {
  DUE_INVALID,
  TRASH_MISSING,
  organiseActions,
  readOrganise,
  type OrganiseState,
} from './organise-actions.ts';
import { NO_CONVERSATION_ID, PINNED_FULL, type ListedMessage } from './organise.ts';
import { SNOOZE_ALREADY, SNOOZE_NO_MESSAGE_ID } from '../compose/snooze.ts';
import {
  MAX_VIP,
  NO_ADDRESS_CATEGORY,
  NO_ADDRESS_DECISION,
  NO_ADDRESS_VIP,
  normalizeVip,
  SCREENER_FULL,
  VIP_FULL,
} from '../mail/sorting-lists.ts';
import { buildReadingModel, documentSrcdoc, type ReadingModel } from './reading-model.ts';
import { initialTranslationState, type LocalTranslationState } from './local-translation.ts';
import { ModelFileError } from '../translation/model-files.ts';
import { TranslationUnavailable, translateMessage } from '../translation/message-translation.ts';
import type { UndoBatch } from '../message-list/undo.ts';
import { normalizeSender } from '../mail/sorting-lists.ts';

export const INLINE_IMAGE_MAX_BYTES = 10 * 1024 * 1024;
export const INLINE_IMAGE_MAX_COUNT = 12;
export const SOURCE_MAX_BYTES = 256 * 1024;
export const REMOTE_SENDERS_KEPT = 500;
export const LEGITIMATE_SENDERS_KEPT = 500;
export const VCARD_MAX_BYTES = 5 * 1024 * 1024;
export const VCARD_MAX_CARDS = 5000;
/** Looking for the copy an attachment removal deposited: tries, and the wait between them. */
const COPY_LOOKUPS = 5;
const COPY_LOOKUP_MS = 1000;

/** A vCard attachment, by type or by name. */
export const isVcard = (a: { mimeType: string; filename: string }): boolean =>
  a.mimeType === 'text/vcard' || a.mimeType === 'text/x-vcard' || /\.vcf$/i.test(a.filename);
const SCAM_NATURES: readonly ScamReportNature[] = ['arnaque', 'spam', 'autre'];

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

/** Text attachments that may hold an HPRIM report, read up to this size. */
export const HPRIM_MAX_BYTES = 2 * 1024 * 1024;
const isHprimCandidate = (a: ReadingAttachment): boolean =>
  a.size <= HPRIM_MAX_BYTES &&
  (/\.(hpr|hprim|hpm|txt)$/i.test(a.filename) || a.mimeType === 'text/plain');

/** HPRIM files are often Latin-1: UTF-8 when it decodes, else windows-1252. */
function decodeLabText(bytes: Uint8Array): string {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder('windows-1252').decode(bytes);
  }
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

/** The conversation's other messages, oldest first (undated ones keep the list's order). */
function threadOf(
  conversation: readonly ListedMessage[],
  open: MessagePlace,
): ReadingState['thread'] {
  return conversation
    .filter((m) => m.place.accountId !== open.accountId || m.place.messageId !== open.messageId)
    .map((m) => ({
      place: m.place,
      from: m.summary.from ?? '',
      subject: m.summary.subject ?? '',
      date: m.summary.date ?? null,
    }))
    .sort((a, b) => (a.date && b.date ? Date.parse(a.date) - Date.parse(b.date) : 0));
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
}

// The organising refusals, thrown in French by their modules, shown in the interface language.
const OWN_REFUSALS: Readonly<Record<string, keyof PaneErrorTexts>> = {
  [PINNED_FULL]: 'pinnedFull',
  [VIP_FULL]: 'vipFull',
  [SCREENER_FULL]: 'screenerFull',
  [NO_ADDRESS_DECISION]: 'noAddressDecision',
  [NO_ADDRESS_CATEGORY]: 'noAddressCategory',
  [NO_ADDRESS_VIP]: 'noAddressVip',
  [NO_CONVERSATION_ID]: 'noConversationId',
  [DUE_INVALID]: 'dueInvalid',
  [TRASH_MISSING]: 'trashMissing',
  [SNOOZE_NO_MESSAGE_ID]: 'snoozeNoMessageId',
  [SNOOZE_ALREADY]: 'snoozeAlready',
};

export interface ActionElement {
  getAttribute(name: string): string | null;
  getFormFieldValue?(name: string): string | boolean | null;
}

const errorText = (error: unknown): string =>
  error instanceof Error ? error.message : String(error);

const addressOf = (text: string): string =>
  (scanAddressList(text)[0]?.address ?? text).trim().toLowerCase();

const section = (settings: SettingsRecord, name: string): Record<string, unknown> =>
  settings[name] ?? {};

export function createReadingPaneController(options: ReadingPaneOptions) {
  const { agent, hooks } = options;
  const token = options.token ?? (() => crypto.randomUUID());
  const now = options.now ?? (() => new Date());
  const print = (): PrintOptions => ({
    t: options.t ?? ((key) => key),
    locale: options.locale?.() ?? 'fr',
  });
  let pane: ReadingPaneModel = null;
  let ticket = 0;
  let readTimer: ReturnType<typeof setTimeout> | undefined;
  let target: OpenTarget | null = null;
  const listeners = new Set<() => void>();
  const emit = (): void => {
    for (const listener of [...listeners]) listener();
  };

  const open = (): { model: ReadingModel; options: ReadingState } | null =>
    pane && 'model' in pane ? pane : null;
  const patch = (change: Partial<ReadingState>, model?: ReadingModel): void => {
    const current = open();
    if (!current) return;
    pane = { model: model ?? current.model, options: { ...current.options, ...change } };
    emit();
  };
  /** Runs a step for the open message; its result is dropped once another message opened. */
  const forThis = (mine: number) => mine === ticket && open() !== null;

  const setPending = (key: string, on: boolean): void => {
    const current = open();
    if (!current) return;
    const pending = { ...current.options.pending };
    if (on) pending[key] = true;
    else delete pending[key];
    const errors = { ...current.options.errors };
    if (on) delete errors[key];
    patch({ pending, errors });
  };
  const setError = (key: string, text: string | null): void => {
    const current = open();
    if (!current) return;
    const errors = { ...current.options.errors };
    if (text === null) delete errors[key];
    else errors[key] = text;
    patch({ errors });
  };
  /** An action with its own busy flag and error line. */
  const run = async (key: string, work: (mine: number) => Promise<void>): Promise<void> => {
    const mine = ticket;
    if (open()?.options.pending[key]) return;
    setPending(key, true);
    try {
      await work(mine);
      if (forThis(mine)) setPending(key, false);
    } catch (error) {
      if (!forThis(mine)) return;
      setPending(key, false);
      const text = errorText(error);
      const own = OWN_REFUSALS[text];
      const max = own === 'vipFull' ? MAX_VIP : MAX_PINNED_IDS;
      setError(key, own ? paneErrors[own].replace('{max}', String(max)) : text);
    }
  };

  const folderOf = (use: string): string | null =>
    open()?.options.folders.find((f) => f.specialUse === use)?.path ?? null;

  const attachmentBytes = async (place: MessagePlace, id: string): Promise<Uint8Array> => {
    const answer = (await agent.getAttachment({ ...place, attachmentId: id })) as {
      dataBase64?: unknown;
    };
    return base64ToBytes(typeof answer?.dataBase64 === 'string' ? answer.dataBase64 : '');
  };
  const rawBytes = async (place: MessagePlace): Promise<Uint8Array> => {
    const answer = (await agent.getRawMessage(place)) as { dataBase64?: unknown };
    return base64ToBytes(typeof answer?.dataBase64 === 'string' ? answer.dataBase64 : '');
  };

  const rebuild = (allowed: boolean, htmlBody?: boolean): ReadingModel | null => {
    const current = open();
    if (!current) return null;
    return buildReadingModel(current.options.message, {
      remoteContentAllowed: allowed,
      offerReadReceipt: current.model.offerReadReceipt,
      clickableLinks: current.options.clickableLinks,
      htmlBody: htmlBody ?? current.options.viewMode === 'html',
    });
  };

  const markRead = async (mine: number): Promise<void> => {
    const current = open();
    if (!current || !forThis(mine) || current.options.message.seen) return;
    const place = current.options.place;
    try {
      await agent.setMessageFlags({ ...place, flags: { seen: true } });
    } catch (error) {
      options.journal?.(`lecture : marquage lu refusé (${errorText(error)})`);
      return;
    }
    if (forThis(mine)) patch({ message: { ...open()!.options.message, seen: true } });
    options.onMarkedRead?.(place);
  };

  const loadInlineImages = async (mine: number): Promise<void> => {
    const current = open();
    if (!current) return;
    const pictures = current.options.message.attachments
      .filter(
        (a) =>
          imageType(a.mimeType, a.filename) !== null &&
          attachmentDanger(a.filename) === null &&
          a.size <= INLINE_IMAGE_MAX_BYTES,
      )
      .slice(0, INLINE_IMAGE_MAX_COUNT);
    for (const picture of pictures) {
      try {
        const bytes = await attachmentBytes(current.options.place, picture.id);
        if (!forThis(mine) || bytes.length > INLINE_IMAGE_MAX_BYTES) return;
        const src = `data:${imageType(picture.mimeType, picture.filename)};base64,${bytesToBase64(bytes)}`;
        patch({
          inlineImages: [...open()!.options.inlineImages, { attachmentId: picture.id, src }],
        });
      } catch {
        // A picture that cannot be had is only missing from the strip.
      }
    }
  };

  const firstContactCheck = async (mine: number, settings: SettingsRecord): Promise<void> => {
    const current = open();
    if (!current || section(settings, 'security').firstContactTip === false) return;
    const sender = addressOf(current.options.message.from);
    if (!sender || sender === current.options.accountAddress.toLowerCase()) return;
    if (hooks.recipients?.knows(sender)) return;
    try {
      const found = await agent.searchMessages({
        accountId: current.options.place.accountId,
        criteria: { from: sender },
        limit: 20,
      });
      const others = (found ?? []).filter((m) => m.id !== current.options.place.messageId);
      if (forThis(mine) && others.length === 0) patch({ firstContact: true });
    } catch {
      // Without a search the tip stays hidden.
    }
  };

  /** The first text/calendar attachment (else application/ics), read as an invitation. */
  const loadInvitation = async (mine: number): Promise<void> => {
    const current = open();
    if (!current) return;
    const list = current.options.message.attachments;
    const part =
      list.find((a) => a.mimeType === 'text/calendar') ??
      list.find((a) => a.mimeType === 'application/ics');
    if (!part) return;
    try {
      const bytes = await attachmentBytes(current.options.place, part.id);
      const invitation = readInvitation(new TextDecoder().decode(bytes));
      if (!invitation || !forThis(mine)) return;
      patch({
        invitation: {
          invitation,
          canRespond: canRespond(invitation, current.options.accountAddress),
          response: null,
          exchange: null,
          applied: null,
        },
      });
    } catch {
      // An invitation that cannot be read is only an attachment.
    }
  };

  const scamPlace = () => {
    const current = open()!;
    return { ...current.options.place, messageIdHeader: current.options.message.messageId || null };
  };
  const setScam = (change: Partial<ReadingState['scam']>): void =>
    patch({ scam: { ...open()!.options.scam, ...change } });

  /** The phishing check: a sender the user declared legitimate is never suspicious. */
  const loadPhishing = async (mine: number): Promise<void> => {
    const current = open();
    if (!hooks.assessPhishing || !current) return;
    const m = current.options.message;
    try {
      const phishing = await hooks.assessPhishing({
        from: m.from,
        to: m.to.join(', '),
        subject: m.subject,
        body: m.html || m.text,
        date: m.date,
        senderAuthenticated: m.authentication?.results.dmarc === 'pass',
      });
      if (forThis(mine)) patch({ phishing });
    } catch {
      // Without a verdict the pane shows none.
    }
  };

  /** The verdict kept from an earlier check, shown when there is one. */
  const loadScamNote = async (mine: number): Promise<void> => {
    if (!hooks.bristaneNote || !open()) return;
    try {
      const verdict = await hooks.bristaneNote(scamPlace());
      if (verdict && forThis(mine)) setScam({ verdict });
    } catch {
      // Without a kept note the panel offers the check.
    }
  };

  const respond = (response: InvitationResponse): Promise<void> =>
    run('invitation', async (mine) => {
      const current = open()!;
      const held = current.options.invitation;
      if (!held?.canRespond) return;
      // Exchange answers its own meetings; other accounts, or a meeting it leaves to us, get an iMIP reply.
      if (target?.exchange) {
        const answer = await agent.respondToMeeting({
          ...current.options.place,
          response,
        });
        if (answer?.denied) {
          if (forThis(mine)) patch({ invitation: { ...held, exchange: 'denied' } });
          return;
        }
        if (answer?.handled) {
          if (forThis(mine)) patch({ invitation: { ...held, response, exchange: 'answered' } });
          await saveAnswered(response);
          return;
        }
      }
      const account = current.options.accountAddress;
      const domain = account.slice(account.lastIndexOf('@') + 1) || 'voldrane.invalid';
      const id = token().replace(/[^A-Za-z0-9-]/g, '');
      const label = invitationTexts.responses[response];
      const reply = buildInvitationReply({
        invitation: held.invitation,
        from: account,
        response,
        subject: invitationTexts.subject
          .replace('{response}', label)
          .replace('{summary}', held.invitation.summary),
        humanReadableText: invitationTexts.replyBody
          .replace('{response}', label)
          .replace('{summary}', held.invitation.summary),
        messageId: `imip_${id}@${domain}`,
        boundaryToken: id,
        inReplyTo: current.options.message.messageId,
        now: now(),
      });
      await agent.sendRaw({ accountId: current.options.place.accountId, message: reply });
      if (forThis(mine)) patch({ invitation: { ...held, response } });
      await saveAnswered(response);
    });

  /** Unless declined, an answered invitation goes into the agenda; the answer stays sent if that fails. */
  const saveAnswered = async (response: InvitationResponse): Promise<void> => {
    const current = open();
    if (!current || response === 'DECLINED' || !hooks.saveInvitationToCalendar) return;
    const part = current.options.message.attachments.find(
      (a) => a.mimeType === 'text/calendar' || a.mimeType === 'application/ics',
    );
    if (!part) return;
    await hooks.saveInvitationToCalendar(
      new TextDecoder().decode(await attachmentBytes(current.options.place, part.id)),
    );
  };

  /** The CDA documents of the message's XDM archives, read in the background. */
  const loadClinicalDocuments = async (mine: number): Promise<void> => {
    const current = open();
    if (!current) return;
    const archives = current.options.message.attachments.filter((a) => isXdmCandidateAttachment(a));
    for (const archive of archives) {
      try {
        const documents = await readXdmDocuments(
          await attachmentBytes(current.options.place, archive.id),
        );
        if (!forThis(mine)) return;
        const shown = documents.map((d): ClinicalDocumentView => ({
          attachmentId: archive.id,
          title: d.metadata.title || d.path.slice(d.path.lastIndexOf('/') + 1),
          typeLabel: d.metadata.type?.label ?? null,
          createdAt: d.metadata.createdAt ?? null,
          author:
            [d.metadata.author?.name, d.metadata.author?.organization].filter(Boolean).join(', ') ||
            null,
          patient: d.metadata.patient ?? null,
          text: d.body?.kind === 'text' ? d.body.text : null,
          file:
            d.body?.kind === 'document'
              ? { mediaType: d.body.mediaType, bytes: d.body.bytes }
              : null,
        }));
        if (shown.length)
          patch({ clinicalDocuments: [...open()!.options.clinicalDocuments, ...shown] });
      } catch (error) {
        // An archive that is not XDM stays an ordinary attachment.
        options.journal?.(`archive non lue comme dossier médical (${errorText(error)})`);
      }
    }
  };

  /** HPRIM laboratory reports among the text attachments, read in the background. */
  const loadLabReports = async (mine: number): Promise<void> => {
    const current = open();
    if (!current) return;
    for (const a of current.options.message.attachments.filter(isHprimCandidate)) {
      try {
        const text = decodeLabText(await attachmentBytes(current.options.place, a.id));
        if (!forThis(mine)) return;
        const report = looksLikeHprim(text) ? parseHprim(text) : undefined;
        if (!report) continue;
        const p = report.patient;
        const view: LabReportView = {
          attachmentId: a.id,
          filename: a.filename,
          sender: report.sender ?? null,
          patient: [p.birthName ?? p.usedName, p.firstName].filter(Boolean).join(' ') || null,
          birthDate: p.birthDate ?? null,
          results: report.observations.map((o) => ({
            label: o.label,
            value: o.value,
            unit: o.unit ?? null,
            range: o.referenceRange ?? null,
            abnormal: o.abnormalFlag ?? null,
          })),
          comments: report.comments.map((c) => c.text),
        };
        patch({ labReports: [...open()!.options.labReports, view] });
      } catch {
        // A text that cannot be had stays an ordinary attachment.
      }
    }
  };

  /** The organiser applies an attendee's answer to the stored event. */
  const applyReply = (): Promise<void> =>
    run('invitation', async (mine) => {
      const current = open()!;
      const held = current.options.invitation;
      const apply = hooks.applyInvitationReply;
      if (!held || held.invitation.method !== 'REPLY' || !apply) return;
      const part = current.options.message.attachments.find(
        (a) => a.mimeType === 'text/calendar' || a.mimeType === 'application/ics',
      );
      if (!part) return;
      let applied: NonNullable<ReadingState['invitation']>['applied'];
      try {
        const text = new TextDecoder().decode(
          await attachmentBytes(current.options.place, part.id),
        );
        const outcome = await apply(text, addressOf(current.options.message.from));
        applied =
          outcome === 'applied' || outcome === 'already-applied' || outcome === 'unknown-event'
            ? outcome
            : 'error';
      } catch (error) {
        options.journal?.(`réponse à l’invitation non appliquée (${errorText(error)})`);
        applied = 'error';
      }
      if (forThis(mine)) patch({ invitation: { ...open()!.options.invitation!, applied } });
    });

  /** A vCard attachment (at most 5 MiB, 5,000 cards) goes into the address book. */
  const importCards = (attachment: ReadingAttachment): Promise<void> =>
    run(`attachment:${attachment.id}`, async (mine) => {
      const importer = hooks.importCards;
      if (!importer) return;
      const bytes = await attachmentBytes(open()!.options.place, attachment.id);
      let outcome: NonNullable<ReadingState['cards']>;
      if (bytes.length > VCARD_MAX_BYTES)
        outcome = { attachmentId: attachment.id, outcome: 'error', count: 0 };
      else
        try {
          const { imported } = await importer(new TextDecoder().decode(bytes), VCARD_MAX_CARDS);
          outcome = {
            attachmentId: attachment.id,
            outcome: imported > 0 ? 'imported' : 'none',
            count: imported,
          };
        } catch (error) {
          options.journal?.(`cartes de visite non importées (${errorText(error)})`);
          outcome = { attachmentId: attachment.id, outcome: 'error', count: 0 };
        }
      if (forThis(mine)) patch({ cards: outcome });
    });

  /** Which of the header's addresses the address book knows (their links differ). */
  const loadKnownAddresses = async (mine: number): Promise<void> => {
    const current = open();
    const book = hooks.contacts;
    if (!current || !book) return;
    const known: Record<string, boolean> = {};
    for (const address of headerAddresses(current.options.message)) {
      try {
        known[address] = await book.knows(address);
      } catch {
        // An address the book cannot answer for keeps the links of an unknown one.
      }
      if (!forThis(mine)) return;
    }
    patch({ knownAddresses: known });
  };

  /**
   * The copy a removal deposited, found by Message-ID beside the old one, is
   * opened unless the user opened another message meanwhile (the list may
   * have emptied the pane when the old copy left it). The agent lists
   * it once its cache has caught up with the server: a few tries, a second apart.
   */
  const openNewCopy = async (place: MessagePlace, message: ReadingMessage): Promise<void> => {
    if (!message.messageId || !options.openCopy) return;
    const elsewhere = (): boolean =>
      pane !== null &&
      !(
        'model' in pane &&
        pane.options.place.accountId === place.accountId &&
        pane.options.place.messageId === place.messageId
      );
    for (let attempt = 1; attempt <= COPY_LOOKUPS; attempt += 1) {
      if (elsewhere()) return;
      try {
        const found = await agent.listMessages({
          accountId: place.accountId,
          folder: message.folder,
          options: { messageId: message.messageId, limit: 10 },
        });
        const copy = (found ?? []).find((m) => m.id !== place.messageId);
        if (copy) {
          if (!elsewhere()) options.openCopy({ accountId: place.accountId, messageId: copy.id });
          return;
        }
      } catch (error) {
        options.journal?.(`lecture : nouvelle copie non listée (${errorText(error)})`);
      }
      if (attempt < COPY_LOOKUPS) await new Promise((r) => setTimeout(r, COPY_LOOKUP_MS));
    }
    options.journal?.('lecture : nouvelle copie introuvable après le retrait des pièces jointes');
  };

  const openMessage = async (next: OpenTarget): Promise<void> => {
    const mine = ++ticket;
    clearTimeout(readTimer);
    if (open()?.options.speaking) hooks.speech?.stop();
    target = next;
    const place = { accountId: next.accountId, messageId: next.messageId };
    pane = { loading: { messageId: next.rowId } };
    emit();
    let settings: SettingsRecord;
    let message: ReadingMessage;
    try {
      settings = await options.settings.getSettings().catch(() => ({}) as SettingsRecord);
      message = readMessage(await agent.getMessage(place));
    } catch (error) {
      if (mine !== ticket) return;
      // The pane says so; the journal keeps why. Nothing reaches the page's error handler.
      options.journal?.(`lecture : ouverture impossible (${errorText(error)})`);
      pane = { openFailed: { messageId: next.rowId } };
      emit();
      return;
    }
    if (mine !== ticket) return;
    const security = section(settings, 'security');
    const sender = addressOf(message.from);
    const remoteSenders = Array.isArray(security.remoteContentSenders)
      ? (security.remoteContentSenders as unknown[]).map((s) => String(s).toLowerCase())
      : [];
    const allowed =
      hooks.remoteContentOptIn !== false &&
      (security.blockRemoteContent === false || remoteSenders.includes(sender));
    const own = sender === next.accountAddress.toLowerCase();
    const vip = normalizeVip(section(settings, 'sorting').vipSenders).includes(sender);
    const offerReceipt = section(settings, 'readReceipts').offerOnRequest === true && !own;
    const clickableLinks = security.clickLinksInMessage !== false && !!hooks.openExternalLink;
    const viewMode = security.plainTextOnly === true && message.html ? 'text' : 'html';
    const appearance = section(settings, 'appearance');
    const theme = appearance.theme;
    const darkBodies =
      appearance.darkMessageBodies !== false &&
      (theme === 'dark' || (theme !== 'light' && hooks.systemPrefersDark?.() === true));
    const model = buildReadingModel(message, {
      remoteContentAllowed: allowed,
      offerReadReceipt: offerReceipt,
      clickableLinks,
      htmlBody: viewMode === 'html',
    });
    pane = {
      model,
      options: {
        rowId: next.rowId,
        place,
        accountAddress: next.accountAddress,
        message,
        folders: next.folders,
        viewMode,
        darkBodies,
        lightBackground: false,
        clickableLinks,
        firstContact: false,
        // A VIP sender is known: neither the first-contact tip nor the impersonation check applies.
        impersonated:
          own || vip ? null : (hooks.recipients?.impersonatedContact(message.from) ?? null),
        protection: null,
        inlineImages: [],
        preview: null,
        confirmDownload: null,
        attachedMessage: null,
        source: null,
        redirect: null,
        readReceipt: model.offerReadReceipt ? 'offered' : null,
        invitation: null,
        cards: null,
        clinicalDocuments: [],
        clinicalPreview: null,
        labReports: [],
        meetingSuggestion: hooks.createEventFromMessage
          ? meetingSuggestion(message, String(section(settings, 'language').locale ?? 'fr'), now())
          : null,
        unsubscribe: null,
        blockSender: null,
        speaking: false,
        leaving: null,
        removal: null,
        quickReply: { body: '', replyAll: false, outcome: null },
        phishing: null,
        scam: { verdict: null, report: null, legitimate: null },
        crIntakeOffered: !!hooks.crIntake && section(settings, 'health').crValidation === true,
        crIntake: null,
        similar: null,
        similarOffered:
          !!hooks.findSimilarMessages && section(settings, 'aiAssistant').enabled === true,
        scheduled: null,
        senderContact: null,
        thread: threadOf(options.conversation?.(next.rowId) ?? [], place),
        copied: null,
        find: null,
        organise: readOrganise({
          settings,
          message,
          place,
          exchange: next.exchange === true,
          conversation: options.conversation?.(next.rowId) ?? [],
          listed: options.listed?.() ?? [],
          inboxPath: next.folders.find((f) => f.specialUse === 'inbox')?.path ?? null,
        }),
        protectionDetails: false,
        knownAddresses: {},
        pending: {},
        errors: {},
        localTranslation: initialTranslationState(
          hooks.localTranslator,
          message,
          String(section(settings, 'language').locale ?? 'fr'),
        ),
      },
    };
    emit();
    // A message opened before the translator knew its models gets its offer once it does.
    void hooks.localTranslator?.ready?.then(() => {
      const shown = open()?.options.localTranslation;
      if (forThis(mine) && shown && !shown.offer && !shown.pending && !shown.result && !shown.error)
        patch({
          localTranslation: initialTranslationState(
            hooks.localTranslator,
            message,
            String(section(settings, 'language').locale ?? 'fr'),
          ),
        });
    });
    void loadInlineImages(mine);
    const following = options.nextMessages?.() ?? [];
    for (const group of following)
      if (group.messageIds.length) void agent.prefetchBodies(group).catch(() => undefined);
    const reading = section(settings, 'reading');
    if (next.autoRead !== false && !message.seen) {
      if (reading.markAsRead === 'delay') {
        const seconds = Number(reading.markAsReadDelaySeconds);
        readTimer = setTimeout(
          () => void markRead(mine),
          (Number.isFinite(seconds) && seconds >= 0 ? seconds : 5) * 1000,
        );
      } else if (reading.markAsRead === undefined || reading.markAsRead === 'immediately')
        await markRead(mine);
    }
    void loadClinicalDocuments(mine);
    void loadLabReports(mine);
    if (!vip) void firstContactCheck(mine, settings);
    void loadInvitation(mine);
    void loadScamNote(mine);
    void loadPhishing(mine);
    void loadKnownAddresses(mine);
    if (hooks.protectionResult) {
      const result = await hooks.protectionResult(message, place).catch(() => null);
      const locale = String(section(settings, 'language').locale ?? 'fr');
      if (result && forThis(mine)) {
        const protection = securityBanner({ language: locale, t: print().t }, result);
        // A danger is read in full at once; otherwise the details wait for the toggle.
        patch({ protection, protectionDetails: protection.level === 'danger' });
      }
    }
  };

  const source = (): ComposeSource | null => {
    const current = open();
    if (!current) return null;
    return { ...current.options.place, message: current.options.message };
  };

  const moveTo = (key: string, destFolder: string | null): Promise<void> =>
    run(key, async () => {
      const current = open()!;
      if (!destFolder) throw new Error(paneErrors.destinationMissing);
      await agent.moveMessage({ ...current.options.place, destFolder });
      options.onRemoved?.(current.options.place);
    });

  const saveBytes = async (filename: string, mimeType: string, data: Uint8Array): Promise<void> => {
    if (!hooks.saveAttachment) throw new Error(paneErrors.saveUnavailable);
    await hooks.saveAttachment({ filename, mimeType, data });
  };

  const downloadOne = (attachment: ReadingAttachment): Promise<void> =>
    run(`attachment:${attachment.id}`, async () => {
      const place = open()!.options.place;
      const bytes = await attachmentBytes(place, attachment.id);
      await saveBytes(
        safeFileName(attachment.filename) || 'piece-jointe',
        attachment.mimeType,
        bytes,
      );
    });

  const downloadAll = (): Promise<void> =>
    run('attachments', async () => {
      const current = open()!;
      const files: { filename: string; data: Uint8Array }[] = [];
      for (const a of current.options.message.attachments)
        files.push({
          filename: a.filename,
          data: await attachmentBytes(current.options.place, a.id),
        });
      const name = safeFileName(`${current.options.message.subject || 'message'} attachments.zip`);
      await saveBytes(name, 'application/zip', zipAttachments(files));
    });

  const preview = (attachment: ReadingAttachment): Promise<void> =>
    run('preview', async (mine) => {
      const current = open()!;
      const kind = previewKind(attachment.mimeType, attachment.filename);
      if (!kind) throw new Error('preview');
      const bytes = await attachmentBytes(current.options.place, attachment.id);
      checkPreviewSize(kind, bytes);
      const viewer = hooks.attachmentViewer;
      let shown: Preview;
      if (kind === 'pdf' && viewer) {
        const { pages, truncated } = await viewer.pdfPages(bytes);
        shown = { attachmentId: attachment.id, kind: 'pdf', pages, truncated };
      } else if (kind === 'docx' && viewer) {
        shown = {
          attachmentId: attachment.id,
          kind: 'document',
          srcdoc: documentSrcdoc(await viewer.docxHtml(bytes)),
          truncated: false,
        };
      } else if (kind === 'xlsx' && viewer) {
        const { html, truncated } = sheetsHtml(await viewer.xlsxSheets(bytes));
        shown = {
          attachmentId: attachment.id,
          kind: 'document',
          srcdoc: documentSrcdoc(html, SHEET_STYLE),
          truncated,
        };
      } else if (kind === 'image') {
        const type = imageType(attachment.mimeType, attachment.filename)!;
        shown = {
          attachmentId: attachment.id,
          kind: 'image',
          src: `data:${type};base64,${bytesToBase64(bytes)}`,
        };
      } else if (kind === 'text') {
        shown = { attachmentId: attachment.id, kind: 'text', ...previewText(bytes) };
      } else throw new Error('preview');
      const still = open();
      if (!forThis(mine) || !still?.options.message.attachments.some((a) => a.id === attachment.id))
        return;
      patch({ preview: shown, attachedMessage: null });
    });

  const openAttached = (attachment: ReadingAttachment): Promise<void> =>
    run('preview', async (mine) => {
      const bytes = await attachmentBytes(open()!.options.place, attachment.id);
      const view = readEmlFile(bytes);
      if (!view) throw new Error('message');
      if (!forThis(mine)) return;
      const body = buildReadingModel(readMessage({ ...view, from: view.from, attachments: [] }), {
        remoteContentAllowed: false,
        offerReadReceipt: false,
        clickableLinks: false,
      });
      const srcdoc = documentSrcdoc(
        body.hasHtml ? body.safeHtml : `<pre>${escapeText(body.text)}</pre>`,
      );
      patch({ attachedMessage: { attachmentId: attachment.id, view, srcdoc }, preview: null });
    });

  const sendReceipt = (): Promise<void> =>
    run('readReceipt', async () => {
      const current = open()!;
      const m = current.options.message;
      const built = buildReadReceipt({
        accountAddress: current.options.accountAddress,
        dispositionNotificationTo: m.dispositionNotificationTo ?? '',
        subject: `${receiptTexts.subjectPrefix}${m.subject}`,
        humanText: receiptTexts.body,
        originalMessageId: m.messageId,
        reportingUa: 'VOLDRANE',
        token: token(),
        now: now(),
      });
      await agent.sendRaw({ accountId: current.options.place.accountId, message: built });
      patch({ readReceipt: 'sent' });
    });

  /** The checks a new message gets, on the redirected one: its words, its recipients, the server's tips. */
  const redirectWarnings = async (
    current: NonNullable<ReturnType<typeof open>>,
    to: string[],
    size: number,
  ): Promise<ComposeWarning[]> => {
    const warnings: ComposeWarning[] = [];
    const kinds = reportedSensitiveData(
      `${current.options.message.subject ?? ''}\n${current.model.text}`,
      target?.mssante === true,
    );
    if (kinds.length) warnings.push({ token: 'sensitive-data', kinds });
    const settings = await options.settings.getSettings().catch(() => ({}) as SettingsRecord);
    if (section(settings, 'security').warnExternalRecipients === true) {
      const addresses = externalRecipients(
        { account: { email: current.options.accountAddress } },
        to,
      );
      if (addresses.length) warnings.push({ token: 'external-recipients', addresses });
    }
    if (target?.exchange) {
      const raw = await Promise.resolve()
        .then(() =>
          agent.recipientMailTips({ accountId: current.options.place.accountId, recipients: to }),
        )
        .catch(() => null);
      const notices = mailTipNotices(cleanRecipientTips(raw), size);
      if (notices.length) warnings.push({ token: 'mail-tips', notices });
    }
    return warnings;
  };

  const redirect = (element: ActionElement, confirmed = false): Promise<void> =>
    run('redirect', async (mine) => {
      const current = open()!;
      const typed = element.getFormFieldValue?.('redirectTo');
      const text = typeof typed === 'string' ? typed : (current.options.redirect?.to ?? '');
      const to = redirectRecipients(text);
      if (!to) {
        patch({ redirect: { to: text, outcome: 'invalid' } });
        return;
      }
      const account = current.options.accountAddress;
      const domain = account.slice(account.lastIndexOf('@') + 1) || 'voldrane.invalid';
      const messageId = `<redirect_${token().replace(/[^A-Za-z0-9-]/g, '')}@${domain}>`;
      let raw: string;
      try {
        raw = redirectMessage(await rawBytes(current.options.place), {
          from: account,
          to,
          messageId,
          date: now(),
        });
      } catch (error) {
        if (error instanceof UnredirectableMessageError) {
          if (forThis(mine)) patch({ redirect: { to: text, outcome: 'encoding' } });
          return;
        }
        throw error;
      }
      // A confirmation covers the recipients it was asked for; edited recipients are checked
      // again, and only what the user has not yet seen stops the message.
      const held = current.options.redirect;
      const same = (a: readonly string[], b: readonly string[]): boolean =>
        a.length === b.length && a.every((address, i) => address === b[i]);
      const recipients = [...new Set(to.map((a) => a.toLowerCase()))].sort();
      if (!confirmed || !held?.warnedTo || !same(held.warnedTo, recipients)) {
        const seen = confirmed ? (held?.warnings ?? []).map((w) => JSON.stringify(w)) : [];
        const warnings = await redirectWarnings(current, to, raw.length);
        if (!forThis(mine)) return;
        if (warnings.some((w) => !seen.includes(JSON.stringify(w)))) {
          patch({ redirect: { to: text, outcome: null, warnings, warnedTo: recipients } });
          return;
        }
      }
      try {
        await agent.sendRaw({
          accountId: current.options.place.accountId,
          message: { to, messageId, raw },
        });
      } catch (error) {
        options.journal?.(`redirection refusée (${errorText(error)})`);
        if (forThis(mine)) patch({ redirect: { to: text, outcome: 'failed' } });
        return;
      }
      if (forThis(mine)) patch({ redirect: { to: '', outcome: 'sent' } });
    });

  const unsubscribe = (): Promise<void> =>
    run('unsubscribe', async () => {
      const current = open()!;
      const mail = current.model.unsubscribe;
      try {
        if (mail) {
          await agent.sendMessage({
            accountId: current.options.place.accountId,
            message: { to: [mail.to], subject: mail.subject, text: mail.body || mail.subject },
          });
        } else if (current.model.unsubscribeWeb && hooks.openExternalLink) {
          await hooks.openExternalLink(current.model.unsubscribeWeb.url);
        }
        patch({ unsubscribe: 'sent' });
      } catch (error) {
        options.journal?.(`désinscription refusée (${errorText(error)})`);
        patch({ unsubscribe: 'error' });
      }
    });

  const blockSender = (which: string | null): Promise<void> =>
    run('blockSender', async () => {
      const current = open()!;
      const junk = folderOf('junk');
      if (!junk) throw new Error(paneErrors.junkMissing);
      const address = addressOf(current.options.message.from);
      const domain = which === 'domain' ? senderDomain(address) : null;
      const name = domain
        ? blockTexts.ruleNameDomain.replace('{domain}', domain.slice(1))
        : blockTexts.ruleName.replace('{address}', address);
      await agent.saveRule({
        accountId: current.options.place.accountId,
        rule: blockSenderRule(domain ?? address, junk, name),
      });
      await agent.moveMessage({ ...current.options.place, destFolder: junk });
      patch({ blockSender: { asking: false, domain, done: true } });
      options.onRemoved?.(current.options.place);
    });

  // The French texts built into mail the pane sends; the mount sets them from the catalogue.
  const receiptTexts = { subjectPrefix: 'Accusé de lecture : ', body: '' };
  const invitationTexts = {
    subject: '{response} : {summary}',
    replyBody: '{response} : {summary}',
    responses: { ACCEPTED: 'Accepté', TENTATIVE: 'Provisoire', DECLINED: 'Refusé' } as Record<
      InvitationResponse,
      string
    >,
  };
  const removalTexts = {
    notice: 'La pièce jointe a été supprimée de ce message.',
  };
  const blockTexts = {
    ruleName: 'Expéditeur bloqué : {address}',
    ruleNameDomain: 'Domaine bloqué : {domain}',
  };
  // The French refusals the pane shows itself; the mount sets them from the catalogue.
  const paneErrors: PaneErrorTexts = {
    junkMissing: 'Dossier des indésirables introuvable.',
    linkRefused: 'Lien refusé : adresse non web ou contenant un identifiant.',
    removalImpossible: 'Suppression des pièces jointes impossible dans ce dossier.',
    senderWithoutAddress: 'Expéditeur sans adresse.',
    pinnedFull: 'Liste des messages épinglés pleine ({max}).',
    noConversationId: 'Message sans Message-ID : la conversation ne peut être suivie.',
    dueInvalid: 'Échéance invalide : choisissez un jour.',
    trashMissing: 'Corbeille introuvable.',
    destinationMissing: 'Dossier de destination introuvable.',
    saveUnavailable: 'Enregistrement indisponible.',
    snoozeNoMessageId: 'Message sans en-tête Message-ID : report impossible.',
    snoozeAlready: 'Message déjà reporté.',
    vipFull: 'Liste des VIP pleine ({max}).',
    screenerFull: 'Registre du sas plein : retirez un expéditeur avant d’en trier un autre.',
    noAddressDecision: 'Expéditeur sans adresse : aucune décision à mémoriser.',
    noAddressCategory: 'Expéditeur sans adresse : aucune catégorie à mémoriser.',
    noAddressVip: 'Expéditeur sans adresse : aucun VIP à mémoriser.',
  };

  const quickReply = (e: ActionElement, expand: boolean): Promise<void> =>
    run('quickReply', async () => {
      const send = hooks.compose?.quickReply;
      const from = source();
      if (!send || !from) return;
      const typed = e.getFormFieldValue?.('quickReplyBody');
      const mode = e.getFormFieldValue?.('quickReplyMode');
      const body = typeof typed === 'string' ? typed : open()!.options.quickReply.body;
      const replyAll =
        typeof mode === 'string' ? mode === 'replyAll' : open()!.options.quickReply.replyAll;
      if (!body.trim() && !expand) return;
      const outcome = await send(from, { body, replyAll, expand });
      patch({ quickReply: { body: outcome === 'opened' ? body : '', replyAll, outcome } });
    });

  const openLink = (url: string): Promise<void> =>
    run('link', async () => {
      if (!hooks.openExternalLink) return;
      if (!/^https?:\/\//i.test(url) || linkCredentials(url))
        throw new Error(paneErrors.linkRefused);
      await hooks.openExternalLink(url);
      patch({ leaving: null });
    });

  const closePane = (): void => {
    ticket += 1;
    clearTimeout(readTimer);
    if (open()?.options.speaking) hooks.speech?.stop();
    pane = null;
    target = null;
    emit();
  };

  const copy = async (text: string): Promise<void> => {
    if (!hooks.copyText) return;
    const mine = ticket;
    let outcome: 'copied' | 'error' = 'copied';
    try {
      await hooks.copyText(text);
    } catch (error) {
      outcome = 'error';
      options.journal?.(`Copie refusée : ${errorText(error)}`);
    }
    if (forThis(mine)) patch({ copied: { text, outcome } });
  };

  const removeParts = (): Promise<void> =>
    run('removal', async (mine) => {
      const current = open()!;
      const asking = current.options.removal?.asking ?? 'all';
      const trash = folderOf('trash');
      const here = current.options.folders.find((f) => f.path === current.options.message.folder);
      if (!trash || here?.specialUse === 'all' || here?.specialUse === 'flagged')
        throw new Error(paneErrors.removalImpossible);
      const m = current.options.message;
      const result = removeAttachments(await rawBytes(current.options.place), {
        notice: removalTexts.notice,
        date: now(),
        ...(asking === 'all' ? {} : { only: Number(asking) }),
      });
      const outcome = (value: NonNullable<ReadingState['removal']>['outcome']) => {
        if (forThis(mine)) patch({ removal: { asking: null, outcome: value } });
      };
      if (result === 'protected') return outcome('protected');
      if (result.removed === 0) return outcome('nothing');
      const deposit = await agent.depositMessages({
        accountId: current.options.place.accountId,
        folder: m.folder,
        messages: [
          { dataBase64: bytesToBase64(result.raw), seen: m.seen, flagged: m.flagged, tags: m.tags },
        ],
      });
      if (!deposit || deposit.deposited < 1) return outcome('error');
      try {
        await agent.moveMessage({ ...current.options.place, destFolder: trash });
      } catch (error) {
        options.journal?.(`pièces jointes retirées, ancienne copie restée (${errorText(error)})`);
        options.onRemoved?.(current.options.place);
        outcome('partial');
        await openNewCopy(current.options.place, m);
        return;
      }
      outcome('done');
      options.onRemoved?.(current.options.place);
      await openNewCopy(current.options.place, m);
    });

  const actions: Record<string, (element: ActionElement) => void | Promise<void>> = {
    'message.removeAttachments': (e) =>
      patch({ removal: { asking: e.getAttribute('data-attachment-id') ?? 'all', outcome: null } }),
    'message.cancelRemoveAttachments': () => patch({ removal: null }),
    'message.confirmRemoveAttachments': () => removeParts(),
    'message.quickReply.input': (e) => {
      const body = e.getFormFieldValue?.('quickReplyBody');
      const mode = e.getFormFieldValue?.('quickReplyMode');
      patch({
        quickReply: {
          body: typeof body === 'string' ? body : '',
          replyAll: mode === 'replyAll',
          outcome: null,
        },
      });
    },
    'message.quickReply': (e) => quickReply(e, false),
    'message.quickReply.expand': (e) => quickReply(e, true),
    'message.bristaneCheck': () =>
      run('scamCheck', async (mine) => {
        if (!hooks.bristaneCheck) return;
        const verdict = await hooks.bristaneCheck(scamPlace());
        if (forThis(mine)) setScam({ verdict, legitimate: null });
      }),
    'message.bristaneReport': (e) =>
      run('scamReport', async (mine) => {
        const nature = e.getAttribute('data-nature') as ScamReportNature;
        if (!hooks.bristaneReport || !SCAM_NATURES.includes(nature)) return;
        const answer = await hooks.bristaneReport({ ...open()!.options.place, nature });
        if (forThis(mine))
          setScam({ report: !answer.sent ? 'notSent' : answer.anonymous ? 'anonymous' : 'sent' });
      }),
    'message.markLegitimate': () =>
      run('scamLegitimate', async (mine) => {
        const current = open()!;
        const verdict = current.options.scam.verdict;
        if (!verdict || verdict.level === 'aucun_signal') return;
        const sender = addressOf(current.options.message.from);
        const domain = sender.slice(sender.lastIndexOf('@') + 1);
        if (!sender.includes('@') || !domain) throw new Error(paneErrors.senderWithoutAddress);
        const settings = await options.settings.getSettings();
        const kept = Array.isArray(settings.security?.legitimateSenders)
          ? (settings.security!.legitimateSenders as string[]).filter((a) => a !== sender)
          : [];
        await options.settings.updateSettings({
          security: { legitimateSenders: [...kept, sender].slice(-LEGITIMATE_SENDERS_KEPT) },
        });
        // The domain goes to the scam service with the signals that raised the doubt.
        const answer = await hooks
          .bristaneLegitimate?.({
            domain,
            signals: verdict.signals.map((signal) => signal.code),
            engine: verdict.engineVersion ? `bristane-${verdict.engineVersion}` : 'voldrane-local',
          })
          .catch(() => ({ sent: false }));
        if (forThis(mine)) setScam({ legitimate: answer?.sent ? 'sent' : 'kept' });
      }),
    'message.sendToCrIntake': (e) =>
      run('crIntake', async (mine) => {
        if (!hooks.crIntake) return;
        const chosen = e.getFormFieldValue?.('crType');
        const loincCode = typeof chosen === 'string' && chosen ? chosen : '11488-4';
        const answer = await hooks.crIntake(open()!.options.place, { loincCode });
        if (forThis(mine))
          patch({ crIntake: { outcome: answer.outcome, reason: answer.reason ?? null } });
      }),
    'message.findSimilar': () =>
      run('similar', async (mine) => {
        const find = hooks.findSimilarMessages;
        if (!find) return;
        const found = await find(open()!.options.place);
        if (!forThis(mine)) return;
        patch({
          similar: found.flatMap((entry) => {
            const m = (entry ?? {}) as Record<string, unknown>;
            if (typeof m.id !== 'string') return [];
            const from = Array.isArray(m.from) ? String(m.from[0] ?? '') : String(m.from ?? '');
            return [
              {
                id: m.id,
                subject: String(m.subject ?? ''),
                from,
                folder: typeof m.folder === 'string' ? m.folder : '',
              },
            ];
          }),
        });
      }),
    'message.openSimilar': (e) => {
      const current = open()!;
      const found = current.options.similar?.[Number(e.getAttribute('data-similar-index'))];
      if (!found || !found.folder || !options.openMessage) return;
      options.openMessage(
        { accountId: current.options.place.accountId, messageId: found.id },
        found.folder,
      );
    },
    'snooze.set': (e) =>
      run('snooze', async () => {
        const preset = e.getAttribute('data-preset');
        const from = source();
        if (!hooks.compose?.snooze || !from) return;
        if (preset !== 'laterToday' && preset !== 'tomorrow' && preset !== 'nextWeek') return;
        await hooks.compose.snooze(from, preset);
        patch({ scheduled: 'snoozed' });
      }),
    'followUp.set': (e) =>
      run('followUp', async () => {
        const preset = e.getAttribute('data-preset');
        const from = source();
        if (!hooks.compose?.followUp || !from) return;
        if (
          preset !== 'laterToday' &&
          preset !== 'tomorrow' &&
          preset !== 'twoDays' &&
          preset !== 'oneWeek'
        )
          return;
        await hooks.compose.followUp(from, preset);
        patch({ scheduled: 'followUp' });
      }),
    'message.link.open': (e) => {
      const link = open()!.model.links[Number(e.getAttribute('data-link-index'))];
      if (!link || link.credentials) return;
      // A link whose shown text names another host, or an international one, is confirmed first.
      if ((link.shownHost && link.shownHost !== link.host) || link.international)
        patch({ leaving: { url: link.url, from: 'suspicious' } });
      else return openLink(link.url);
    },
    'message.link.confirmOpen': () => {
      const leaving = open()!.options.leaving;
      if (leaving) return openLink(leaving.url);
    },
    // A link followed inside the open message's body: the user confirms leaving first.
    'message.link.inBody': (e) => {
      const url = e.getAttribute('data-url');
      if (url && open()!.options.clickableLinks) patch({ leaving: { url, from: 'body' } });
    },
    'message.link.cancel': () => patch({ leaving: null }),
    'message.link.dismissLeaving': () => patch({ leaving: null }),
    'message.backToList': () => closePane(),
    'message.senderDigest': () => {
      const address = addressOf(open()!.options.message.from);
      if (address.includes('@') && hooks.senderDigest?.available())
        hooks.senderDigest.open(address);
    },
    'message.protection.toggle': () =>
      patch({ protectionDetails: !open()!.options.protectionDetails }),
    'message.email.write': (e) => {
      const current = open()!;
      const write = hooks.compose?.writeTo;
      const from = source();
      const index = e.getAttribute('data-address-index');
      const entry =
        index !== null
          ? current.model.addresses[Number(index)]
          : { address: e.getAttribute('data-address') ?? '', subject: '' };
      if (write && from && entry?.address.includes('@'))
        write(from, { address: entry.address, subject: entry.subject });
    },
    'message.address.addContact': (e) => {
      const address = headerAddress(e);
      if (address) hooks.contacts?.add(address.address, address.name);
    },
    'message.address.associateContact': (e) => {
      const address = headerAddress(e);
      if (address) hooks.contacts?.associate(address.address);
    },
    'message.address.openContact': (e) => {
      const address = headerAddress(e);
      if (address) hooks.contacts?.open(address.address);
    },
    'message.openInThread': (e) => {
      const current = open()!;
      const other = current.options.thread[Number(e.getAttribute('data-thread-index'))];
      if (!other || !target) return;
      return openMessage({ ...target, ...other.place, rowId: current.options.rowId });
    },
    'message.link.copy': (e) => {
      const link = open()!.model.links[Number(e.getAttribute('data-link-index'))];
      if (link) return copy(link.url);
    },
    'message.email.copy': (e) => {
      const entry = open()!.model.addresses[Number(e.getAttribute('data-address-index'))];
      if (entry) return copy(entry.address);
    },
    'message.find': () => patch({ find: open()!.options.find ?? { text: '', current: 0 } }),
    'message.find.input': (e) => {
      const typed = e.getFormFieldValue?.('messageFind');
      patch({ find: { text: typeof typed === 'string' ? typed : '', current: 0 } });
    },
    'message.find.next': () => {
      const find = open()!.options.find;
      if (find) patch({ find: { ...find, current: find.current + 1 } });
    },
    'message.find.previous': () => {
      const find = open()!.options.find;
      if (find) patch({ find: { ...find, current: find.current - 1 } });
    },
    'message.find.close': () => patch({ find: null }),
    'message.viewMode': (e) => {
      const mode = e.getAttribute('data-mode');
      if (mode !== 'html' && mode !== 'text') return;
      // The HTML body is prepared the first time it is asked for.
      const model =
        mode === 'html' && !open()!.model.htmlReady
          ? rebuild(open()!.model.remoteContentAllowed, true)
          : null;
      patch({ viewMode: mode }, model ?? undefined);
    },
    'message.lightBackground': () => patch({ lightBackground: !open()!.options.lightBackground }),
    'message.showRemoteContent': () => {
      const model = rebuild(true);
      if (model) patch({}, model);
    },
    'message.showRemoteContentAlways': () =>
      run('remoteContent', async () => {
        const current = open()!;
        const sender = addressOf(current.options.message.from);
        const settings = await options.settings.getSettings();
        const list = Array.isArray(settings.security?.remoteContentSenders)
          ? (settings.security!.remoteContentSenders as string[]).filter((s) => s !== sender)
          : [];
        await options.settings.updateSettings({
          security: { remoteContentSenders: [...list, sender].slice(-REMOTE_SENDERS_KEPT) },
        });
        const model = rebuild(true);
        if (model) patch({}, model);
      }),
    'message.toggleFlag': () =>
      run('flag', async () => {
        const current = open()!;
        const flagged = !current.options.message.flagged;
        await agent.setMessageFlags({ ...current.options.place, flags: { flagged } });
        patch({ message: { ...open()!.options.message, flagged } });
        options.onMarkedRead?.(current.options.place);
      }),
    'message.toggleRead': () =>
      run('read', async () => {
        const current = open()!;
        const seen = !current.options.message.seen;
        await agent.setMessageFlags({ ...current.options.place, flags: { seen } });
        patch({ message: { ...open()!.options.message, seen } });
        options.onMarkedRead?.(current.options.place);
      }),
    'message.archive': () => moveTo('archive', folderOf('archive')),
    'message.junk': () => moveTo('junk', folderOf('junk')),
    'message.notJunk': () => moveTo('junk', folderOf('inbox') ?? 'INBOX'),
    'message.delete': () =>
      run('delete', async () => {
        const current = open()!;
        const trash = folderOf('trash');
        if (trash && current.options.message.folder !== trash)
          await agent.moveMessage({ ...current.options.place, destFolder: trash });
        else await agent.deleteMessage(current.options.place);
        options.onRemoved?.(current.options.place);
      }),
    'message.moveTo': (e) => moveTo('move', fieldValue(e, 'destFolder')),
    'message.copyTo': (e) =>
      run('move', async () => {
        const destFolder = fieldValue(e, 'destFolder');
        if (!destFolder) throw new Error(paneErrors.destinationMissing);
        await agent.copyMessage({ ...open()!.options.place, destFolder });
      }),
    'message.viewSource': () =>
      run('source', async (mine) => {
        const bytes = await rawBytes(open()!.options.place);
        const text = new TextDecoder().decode(bytes.subarray(0, SOURCE_MAX_BYTES));
        if (forThis(mine)) patch({ source: text });
      }),
    'message.closeSource': () => patch({ source: null }),
    'message.saveSource': () =>
      run('source', async () => {
        const current = open()!;
        const bytes = await rawBytes(current.options.place);
        const name = safeFileName(`${current.options.message.subject || 'message'}.eml`);
        await saveBytes(name, 'message/rfc822', bytes);
      }),
    'message.readAloud': () => {
      const current = open()!;
      const speech = hooks.speech;
      if (!speech?.available) return;
      if (current.options.speaking) {
        speech.stop();
        patch({ speaking: false });
        return;
      }
      const m = current.options.message;
      const mine = ticket;
      // Speaking is shown first: without a voice the end comes at once, inside the call.
      patch({ speaking: true });
      speech.speak([m.subject, m.from, current.model.text].join('\n\n'), () => {
        if (forThis(mine)) patch({ speaking: false });
      });
    },
    'message.redirect': () => patch({ redirect: { to: '', outcome: null } }),
    'message.redirect.close': () => patch({ redirect: null }),
    'message.redirect.send': (e) => redirect(e),
    'message.redirect.confirm': (e) => redirect(e, true),
    'message.sendReadReceipt': () => sendReceipt(),
    'invitation.respond': (e) => {
      const response = e.getAttribute('data-response');
      if (response === 'ACCEPTED' || response === 'TENTATIVE' || response === 'DECLINED')
        return respond(response);
    },
    'invitation.applyReply': () => applyReply(),
    'message.createEvent': () => {
      const m = open()!.options.message;
      hooks.createEventFromMessage?.({
        subject: m.subject,
        from: m.from,
        date: m.date ? new Date(m.date) : null,
        text: open()!.model.text,
        tags: m.tags,
      });
    },
    'message.searchSender': () => {
      const address = normalizeSender(open()!.options.message.from);
      if (address.includes('@')) options.searchSender?.(address);
    },
    'message.addSenderToContacts': () =>
      run('senderContact', async (mine) => {
        const add = hooks.addSenderToContacts;
        if (!add) return;
        const outcome = await add(open()!.options.message.from);
        if (forThis(mine)) patch({ senderContact: outcome });
      }),
    'message.createTask': () => {
      const m = open()!.options.message;
      hooks.createTaskFromMessage?.({
        subject: m.subject,
        from: m.from,
        date: m.date ? new Date(m.date) : null,
      });
    },
    'message.clinicalDocument.save': (e) =>
      run('clinicalDocument', async () => {
        const doc =
          open()!.options.clinicalDocuments[Number(e.getAttribute('data-document-index'))];
        if (!doc?.file) return;
        const extension = doc.file.mediaType === 'application/pdf' ? '.pdf' : '';
        await saveBytes(
          safeFileName(`${doc.title}${extension}`),
          doc.file.mediaType,
          doc.file.bytes,
        );
      }),
    'message.clinicalDocument.preview': (e) =>
      run('clinicalDocument', async (mine) => {
        const index = Number(e.getAttribute('data-document-index'));
        const doc = open()!.options.clinicalDocuments[index];
        const viewer = hooks.attachmentViewer;
        if (!doc?.file || !viewer || previewKind(doc.file.mediaType, '') !== 'pdf') return;
        checkPreviewSize('pdf', doc.file.bytes);
        // The viewer gets a copy: the document's bytes stay whole for saving.
        const { pages, truncated } = await viewer.pdfPages(doc.file.bytes.slice());
        if (forThis(mine) && open()!.options.clinicalDocuments[index] === doc)
          patch({ clinicalPreview: { index, pages, truncated } });
      }),
    'message.clinicalDocument.closePreview': () => patch({ clinicalPreview: null }),
    'attachment.importContacts': (e) => {
      const a = attachmentOf(e);
      if (a && isVcard(a)) return importCards(a);
    },
    'message.dismissReadReceipt': () => patch({ readReceipt: 'dismissed' }),
    'message.unsubscribe': () => patch({ unsubscribe: 'ask' }),
    'message.cancelUnsubscribe': () => patch({ unsubscribe: null }),
    'message.confirmUnsubscribe': () => unsubscribe(),
    'message.blockSender': () => {
      const current = open()!;
      const address = addressOf(current.options.message.from);
      const accountDomain = senderDomain(current.options.accountAddress);
      const domain = senderDomain(address);
      patch({
        blockSender: {
          asking: true,
          domain: domain !== accountDomain ? domain : null,
          done: false,
        },
      });
    },
    'message.cancelBlockSender': () => patch({ blockSender: null }),
    'message.confirmBlockSender': (e) => blockSender(e.getAttribute('data-block-target')),
    'attachment.download': (e) => {
      const a = attachmentOf(e);
      if (!a) return;
      if (attachmentDanger(a.filename) !== null) patch({ confirmDownload: a.id });
      else return downloadOne(a);
    },
    'attachment.downloadAll': () => {
      const risky = open()!.options.message.attachments.some((a) => attachmentDanger(a.filename));
      if (risky) patch({ confirmDownload: 'all' });
      else return downloadAll();
    },
    'attachment.confirmDownload': () => {
      const which = open()!.options.confirmDownload;
      patch({ confirmDownload: null });
      if (which === 'all') return downloadAll();
      const a = open()!.options.message.attachments.find((x) => x.id === which);
      if (a) return downloadOne(a);
    },
    'attachment.cancelDownload': () => patch({ confirmDownload: null }),
    'attachment.preview': (e) => {
      const a = attachmentOf(e);
      if (a) return preview(a);
    },
    'attachment.closePreview': () => patch({ preview: null }),
    'attachment.openMessage': (e) => {
      const a = attachmentOf(e);
      if (a && isMessageAttachment(a.mimeType, a.filename)) return openAttached(a);
    },
    'attachment.closeMessage': () => patch({ attachedMessage: null }),
    'message.print': () => {
      const current = open()!;
      if (!hooks.printDocument) return;
      hooks.printDocument(printPage([current.options.message], current.options.viewMode, print()));
    },
  };
  const setLocalTranslation = (change: Partial<LocalTranslationState>): void => {
    const state = open()?.options.localTranslation;
    if (state) patch({ localTranslation: { ...state, ...change } });
  };
  // One translation at a time; a result for a message no longer open is dropped.
  actions['message.translateLocal'] = async (e) => {
    const current = open();
    const translator = hooks.localTranslator;
    const state = current?.options.localTranslation;
    if (!current || !translator || !state || state.pending) return;
    const target =
      fieldValue(e, 'targetLocale') ?? e.getAttribute('data-target') ?? state.offer?.to;
    if (!target) return;
    const mine = ticket;
    setLocalTranslation({ pending: true, error: null });
    try {
      const result = await translateMessage(
        {
          html: current.options.message.html,
          text: current.options.message.text,
          remoteContentAllowed: current.model.remoteContentAllowed,
          clickableLinks: current.options.clickableLinks,
          htmlView: current.options.viewMode === 'html',
        },
        target,
        translator,
      );
      if (forThis(mine)) setLocalTranslation({ pending: false, result });
    } catch (error) {
      if (!forThis(mine)) return;
      const unavailable = error instanceof TranslationUnavailable;
      // The console names the failure, never the message's text.
      if (!unavailable)
        console.warn(
          '[traduction]',
          error instanceof ModelFileError ? error.message : (error as Error)?.name,
        );
      setLocalTranslation({ pending: false, error: unavailable ? 'unavailable' : 'failed' });
    }
  };
  actions['message.clearLocalTranslation'] = () =>
    setLocalTranslation({ result: null, error: null });
  Object.assign(
    actions,
    organiseActions({
      agent,
      settings: options.settings,
      current: () => {
        const current = open();
        return current
          ? {
              rowId: current.options.rowId,
              place: current.options.place,
              message: current.options.message,
              organise: current.options.organise,
              folders: current.options.folders,
            }
          : null;
      },
      setOrganise: (change) => patch({ organise: { ...open()!.options.organise, ...change } }),
      setMessage: (change) => patch({ message: { ...open()!.options.message, ...change } }),
      run,
      forThis,
      conversation: () => {
        const current = open();
        return current ? (options.conversation?.(current.options.rowId) ?? []) : [];
      },
      listed: () => options.listed?.() ?? [],
      ...(options.onListChanged ? { onListChanged: options.onListChanged } : {}),
      ...(options.onRemoved ? { onRemoved: options.onRemoved } : {}),
      ...(options.onUndoable ? { onUndoable: options.onUndoable } : {}),
      ...(hooks.printDocument ? { printDocument: hooks.printDocument } : {}),
      printPage: (messages) => printPage(messages, open()?.options.viewMode ?? 'html', print()),
      now,
    }),
  );
  for (const [action, hook] of Object.entries(COMPOSE_ACTIONS))
    actions[action] = () => {
      const run = hooks.compose?.[hook];
      const from = source();
      if (run && from) return run(from);
    };

  /** An address of the open message's header named by the element, with its display name. */
  function headerAddress(e: ActionElement): { address: string; name: string } | null {
    const wanted = (e.getAttribute('data-address') ?? '').toLowerCase();
    const m = open()?.options.message;
    if (!m || !wanted) return null;
    for (const text of [m.from, m.sender ?? '', ...m.to, ...m.cc, ...m.replyTo])
      for (const found of scanAddressList(text))
        if (found.address.toLowerCase() === wanted)
          return { address: found.address, name: found.name ?? '' };
    return null;
  }
  function attachmentOf(e: ActionElement): ReadingAttachment | undefined {
    const id = e.getAttribute('data-attachment-id');
    return open()?.options.message.attachments.find((a) => a.id === id);
  }
  function fieldValue(e: ActionElement, name: string): string | null {
    const value = e.getFormFieldValue?.(name) ?? e.getAttribute(`data-${name.toLowerCase()}`);
    return typeof value === 'string' && value ? value : null;
  }

  return {
    getModel: (): ReadingPaneModel => pane,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    open: openMessage,
    /** Opens the last target again (the retry of a failed opening). */
    retry: (): Promise<void> => (target ? openMessage(target) : Promise.resolve()),
    /** Empties the pane (another folder, another mailbox). */
    close: closePane,
    /** The pane's texts that go into mail it sends, in the interface language. */
    setMailTexts(texts: {
      receiptSubjectPrefix: string;
      receiptBody: string;
      blockRuleName: string;
      blockRuleNameDomain: string;
      removalNotice: string;
      invitationSubject: string;
      invitationReplyBody: string;
      invitationResponses: Record<InvitationResponse, string>;
    }): void {
      removalTexts.notice = texts.removalNotice;
      invitationTexts.subject = texts.invitationSubject;
      invitationTexts.replyBody = texts.invitationReplyBody;
      invitationTexts.responses = texts.invitationResponses;
      receiptTexts.subjectPrefix = texts.receiptSubjectPrefix;
      receiptTexts.body = texts.receiptBody;
      blockTexts.ruleName = texts.blockRuleName;
      blockTexts.ruleNameDomain = texts.blockRuleNameDomain;
    },
    /** The refusals the pane shows, in the interface language. */
    setErrorTexts(texts: PaneErrorTexts): void {
      Object.assign(paneErrors, texts);
    },
    has: (action: string): boolean => action === 'message.retryOpen' || action in actions,
    /** Runs an action of the pane; a click for another message than the open one does nothing. */
    async runAction(action: string, element: ActionElement): Promise<boolean> {
      if (action === 'message.retryOpen') {
        if (
          pane &&
          'openFailed' in pane &&
          element.getAttribute('data-message-id') === pane.openFailed.messageId
        )
          await openMessage(target!);
        return true;
      }
      const handler = actions[action];
      const current = open();
      if (!handler) return false;
      if (!current || element.getAttribute('data-message-id') !== current.options.rowId)
        return true;
      await handler(element);
      return true;
    },
  };
}

export type ReadingPaneController = ReturnType<typeof createReadingPaneController>;

function linkCredentials(url: string): boolean {
  try {
    const parsed = new URL(url);
    return parsed.username !== '' || parsed.password !== '';
  } catch {
    return true;
  }
}

/** A meeting the message proposes: a day and a time in its subject or text, and a known video link. */
export function meetingSuggestion(
  message: ReadingMessage,
  locale: string,
  now: Date,
): ReadingState['meetingSuggestion'] {
  const link = meetingLink(message.text);
  if (!link) return null;
  const sent = message.date ? new Date(message.date) : null;
  const reference = sent && Number.isFinite(sent.getTime()) ? sent : now;
  const day = `${reference.getFullYear()}-${String(reference.getMonth() + 1).padStart(2, '0')}-${String(reference.getDate()).padStart(2, '0')}`;
  const found = detectInMessage(message.subject, message.text, locale, day);
  return found.day && found.start !== null
    ? { service: link.service, day: found.day, start: found.start }
    : null;
}

/** The distinct addresses of a message's header (from, sender, to, cc, reply-to), lower case. */
export function headerAddresses(m: ReadingMessage): string[] {
  const all = [m.from, m.sender ?? '', ...m.to, ...m.cc, ...m.replyTo].flatMap((text) =>
    scanAddressList(text).map((found) => found.address.toLowerCase()),
  );
  return [...new Set(all)].filter((a) => a.includes('@'));
}

function escapeText(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}
