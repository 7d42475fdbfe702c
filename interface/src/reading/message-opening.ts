// Opening a message in the reading pane: settings, the agent's answer, the
// remote-content decision, marking read, then what is read in the background
// (inline pictures, invitation, clinical documents, lab reports, first-contact
// tip, trust checks, known addresses). Closing empties the pane.

import { bytesToBase64 } from '@voldrane/contract/base64';
import type { SettingsRecord } from '@voldrane/contract/settings-record';
import { agentErrorText } from '../host/agent-caller.ts';
import { scanAddressList } from '../mail/addresses.ts';
import { attachmentDanger } from '../mail/attachment-safety.ts';
import { securityBanner } from '../mail/protection.ts';
import { canRespond, readInvitation } from '../calendar/invitations.ts';
import { imageType } from './attachment-preview.ts';
import type { MessagePlace } from './hooks.ts';
import { readMessage, type ReadingAttachment, type ReadingMessage } from './reading-message.ts';
import { isXdmCandidateAttachment, readXdmDocuments } from '@voldrane/xdm';
import { detectInMessage, meetingLink } from '../agenda/from-message.ts';
import { looksLikeHprim, parseHprim } from '@voldrane/pravelon-clinical/hprim';
import { readOrganise } from './organise-actions.ts';
import type { ListedMessage } from './organise.ts';
import { normalizeVip } from '../mail/sorting-lists.ts';
import { buildReadingModel } from './reading-model.ts';
import { initialTranslationState } from './local-translation.ts';
import { addressOf, section, type PaneContext } from './pane-context.ts';
import {
  INLINE_IMAGE_MAX_BYTES,
  INLINE_IMAGE_MAX_COUNT,
  type OpenTarget,
  type ReadingState,
  type ClinicalDocumentView,
  type LabReportView,
} from './pane-state.ts';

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

export function messageOpening(
  ctx: PaneContext,
  checks: { loadPhishing(mine: number): Promise<void>; loadScamNote(mine: number): Promise<void> },
) {
  const { agent, hooks, options, now, print, open, patch, forThis, attachmentBytes } = ctx;
  const { loadPhishing, loadScamNote } = checks;
  let readTimer: ReturnType<typeof setTimeout> | undefined;

  const markRead = async (mine: number): Promise<void> => {
    const current = open();
    if (!current || !forThis(mine) || current.options.message.seen) return;
    const place = current.options.place;
    try {
      await agent.setMessageFlags({ ...place, flags: { seen: true } });
    } catch (error) {
      options.journal?.(`lecture : marquage lu refusé (${agentErrorText(error, ctx.print().t)})`);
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
        options.journal?.(
          `archive non lue comme dossier médical (${agentErrorText(error, ctx.print().t)})`,
        );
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

  const openMessage = async (next: OpenTarget): Promise<void> => {
    const mine = ctx.nextTicket();
    clearTimeout(readTimer);
    if (open()?.options.speaking) hooks.speech?.stop();
    ctx.setTarget(next);
    const place = { accountId: next.accountId, messageId: next.messageId };
    ctx.setPane({ loading: { messageId: next.rowId } });
    let settings: SettingsRecord;
    let message: ReadingMessage;
    try {
      settings = await options.settings.getSettings().catch(() => ({}) as SettingsRecord);
      message = readMessage(await agent.getMessage(place));
    } catch (error) {
      if (mine !== ctx.ticket()) return;
      // The pane says so; the journal keeps why. Nothing reaches the page's error handler.
      options.journal?.(`lecture : ouverture impossible (${agentErrorText(error, ctx.print().t)})`);
      ctx.setPane({ openFailed: { messageId: next.rowId } });
      return;
    }
    if (mine !== ctx.ticket()) return;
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
    ctx.setPane({
      model,
      options: {
        rowId: next.rowId,
        place,
        accountAddress: next.accountAddress,
        ...(next.accountName ? { accountName: next.accountName } : {}),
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
        moveTarget: ctx.moveTargetFor(place.accountId, next.folders, message.folder),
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
    });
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

  const closePane = (): void => {
    ctx.nextTicket();
    clearTimeout(readTimer);
    if (open()?.options.speaking) hooks.speech?.stop();
    ctx.setTarget(null);
    ctx.setPane(null);
  };
  return { openMessage, closePane };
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
