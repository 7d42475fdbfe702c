// The editor of the mail screen: one message written at a time, saved as a
// draft while the user types, checked, then sent now, after the undo delay,
// or later. The page draws its model (composer-view.ts) and hands it the
// actions named by data-action.

import { base64ToBytes } from '@voldrane/contract/base64';
import type { AgentClient } from '../host/agent-client.ts';
import {
  cleanRecipientTips,
  isAcceptableAddress,
  replyFromAlias,
  scanAddressList,
} from '../mail/addresses.ts';
import { bytesFromLatin1, latin1FromBytes } from '../mail/bytes.ts';
import { sanitizeEditableHtml } from '../mail/editable-html.ts';
import { escapeHtml } from '../mail/html.ts';
import type { MailtoRequest } from '../mail/links.ts';
import { quoteForForward, quoteForReply } from '../mail/quote.ts';
import { htmlToPlain } from '../mail/text.ts';
import { text as mailText, type MailLocale } from '../mail/texts.ts';
import { templatesService, type MessageTemplate } from '../mail/templates.ts';
import { identityEntry, ownAddresses, senderOf, type ComposeAccount } from './accounts.ts';
import {
  composeWarnings,
  mailTipNotices,
  unconfirmed,
  type ComposeWarning,
  type MailTipNotice,
} from './checks.ts';
import {
  addToField,
  emptyDraft,
  estimateSize,
  fieldAddresses,
  forwardSubject,
  removeFromField,
  replyRecipients,
  replySubject,
  replyThreading,
  SIZE_CHECK_FROM,
  uniqueFilename,
  type AnsweredMessage,
  type ComposeDraft,
  type DraftAttachment,
} from './draft.ts';
import { htmlToComposeText, textToComposeHtml } from './format.ts';
import type { ScheduledSendRunner } from './scheduled-send.ts';
import { undoSendSeconds } from './scheduled-send.ts';
import { encodeAttachment, individualCopies, sendingRecord, wireAttachments } from './sending.ts';
import {
  defaultSignatureId,
  NO_SIGNATURE,
  signatureBlock,
  signatureChoices,
  swapSignature,
} from './signature.ts';
import {
  createChain,
  draftFromStored,
  storedFields,
  type DraftsService,
  type StoredDraft,
} from './tasks.ts';

export const AUTOSAVE_MS = 1_500;
/** Live mail tips are asked this long after the recipients last changed. */
export const LIVE_TIPS_MS = 1_000;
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
}

export interface ComposeSettings {
  undoSendSeconds: unknown;
  warnExternalRecipients: boolean;
  attachmentReminder: boolean;
  attachmentReminderKeywords: string;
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

interface Session {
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

export function createComposeController(options: ComposeOptions) {
  const { agent, drafts, runner } = options;
  const now = options.now ?? (() => Date.now());
  const newId = options.newId ?? (() => `draft_${crypto.randomUUID()}`);
  const saves = createChain();
  const listeners = new Set<() => void>();
  const sizeLimits = new Map<string, number>();
  let session: Session | null = null;
  let autosave: ReturnType<typeof setTimeout> | null = null;
  let undoTimer: ReturnType<typeof setTimeout> | null = null;
  // The undo-send task whose outcome the notice will tell: sent, or waiting
  // in the outbox after a failure.
  let awaitedSend: string | null = null;
  let templates: MessageTemplate[] = [];
  const templateStore = templatesService(agent as AgentClient);
  const screen: Omit<ScreenModel, 'compose'> = {
    drafts: { items: [], error: '' },
    scheduledSends: [],
    undo: null,
    sendNotice: '',
  };

  const notify = (): void => {
    for (const l of listeners) l();
  };
  const t = (key: string, params: Record<string, string> = {}) =>
    mailText(options.locale(), key, params);
  const accountOf = (id: string): ComposeAccount | undefined =>
    options.accounts().find((a) => a.id === id);
  const defaultAccount = (): ComposeAccount | undefined => {
    const shown = options.shownAccountId();
    return (shown ? accountOf(shown) : undefined) ?? options.accounts()[0];
  };

  let tipsTimer: ReturnType<typeof setTimeout> | null = null;
  const stopLiveTips = (): void => {
    if (tipsTimer !== null) clearTimeout(tipsTimer);
    tipsTimer = null;
  };

  /** The server's tips for the draft's recipients (Exchange accounts; none after `wait` ms). */
  const askMailTips = async (d: ComposeDraft, wait: number): Promise<MailTipNotice[]> => {
    const account = accountOf(d.accountId);
    const recipients = tipRecipients(d);
    if (!account?.exchange || recipients.length === 0) return [];
    let timer: ReturnType<typeof setTimeout> | null = null;
    const late = new Promise<null>((resolve) => (timer = setTimeout(() => resolve(null), wait)));
    try {
      const raw = await Promise.race([
        Promise.resolve()
          .then(() => agent.recipientMailTips({ accountId: d.accountId, recipients }))
          .catch(() => null),
        late,
      ]);
      return mailTipNotices(cleanRecipientTips(raw), estimateSize(d));
    } finally {
      if (timer !== null) clearTimeout(timer);
    }
  };

  /** Asks the tips again a moment after the account or the valid recipients changed. */
  const watchMailTips = (): void => {
    const s = session;
    if (!s || s.done) return;
    const account = accountOf(s.draft.accountId);
    const key = account?.exchange
      ? `${s.draft.accountId}\n${tipRecipients(s.draft).join('\n')}`
      : '';
    if (key === s.tipsKey) return;
    s.tipsKey = key;
    stopLiveTips();
    if (!key || tipRecipients(s.draft).length === 0) {
      if (s.mailTips.length) {
        s.mailTips = [];
        notify();
      }
      return;
    }
    tipsTimer = setTimeout(() => {
      tipsTimer = null;
      void askMailTips(s.draft, SEND_TIPS_MS).then((tips) => {
        // Only for the recipients still written, in the editor still open.
        if (session !== s || s.tipsKey !== key || s.done) return;
        s.mailTips = tips;
        notify();
      });
    }, LIVE_TIPS_MS);
  };

  const cancelAutosave = (): void => {
    if (autosave !== null) clearTimeout(autosave);
    autosave = null;
  };

  // ---------------------------------------------------------------- opening

  /** Opens the editor on a draft: signature and automatic copies applied; false while busy. */
  const open = (
    draft: ComposeDraft,
    extra: {
      quote?: string;
      replaces?: Session['replaces'];
      answered?: Session['answered'];
      stored?: { id: string };
      applyIdentity?: boolean;
      listShown?: boolean;
    } = {},
  ): boolean => {
    if (session) return false;
    const account = accountOf(draft.accountId);
    if (!account) return false;
    let block: string | null = null;
    if (extra.applyIdentity !== false) {
      const id = draft.signature || defaultSignatureId(account.identity, draft.mode);
      const chosen = signatureChoices(account.identity).find((s) => s.id === id);
      const b = id === NO_SIGNATURE ? null : signatureBlock(chosen);
      if (b) {
        const quote = extra.quote ?? '';
        if (draft.isHtml) {
          block = b.html;
          draft.bodyHtml = swapSignature(draft.bodyHtml, draft.mode, null, b.html, quote);
        } else {
          block = b.text;
          draft.bodyText = swapSignature(draft.bodyText, draft.mode, null, b.text, quote);
        }
      }
      applyAutoCopies(draft, account, null);
    }
    session = {
      draft,
      draftId: extra.stored?.id ?? newId(),
      stored: !!extra.stored,
      savedKey: draftKey(draft),
      savingKey: '',
      quote: extra.quote ?? '',
      signatureBlock: block,
      listShown: extra.listShown ?? (draft.cc !== '' || draft.bcc !== ''),
      status: '',
      errorMessage: '',
      warnings: [],
      mailTips: [],
      tipsKey: '',
      sending: false,
      done: false,
      replaces: extra.replaces ?? null,
      answered: extra.answered ?? null,
      revision: 1,
    };
    screen.sendNotice = '';
    options.setComposing?.(true);
    void loadTemplates();
    notify();
    return true;
  };

  const applyAutoCopies = (
    draft: ComposeDraft,
    account: ComposeAccount,
    previous: ComposeAccount | null,
  ): void => {
    if (previous) {
      draft.cc = removeFromField(draft.cc, previous.identity.autoCc ?? []);
      draft.bcc = removeFromField(draft.bcc, previous.identity.autoBcc ?? []);
    }
    const present = () => [
      ...fieldAddresses(draft.to),
      ...fieldAddresses(draft.cc),
      ...fieldAddresses(draft.bcc),
    ];
    draft.cc = addToField(draft.cc, account.identity.autoCc ?? [], present());
    draft.bcc = addToField(draft.bcc, account.identity.autoBcc ?? [], present());
  };

  const close = (): void => {
    cancelAutosave();
    stopLiveTips();
    session = null;
    options.setComposing?.(false);
    notify();
  };

  const loadTemplates = async (): Promise<void> => {
    try {
      templates = await templateStore.list();
      const lang = options.locale().language;
      templates.sort((a, b) => a.name.localeCompare(b.name, lang));
      notify();
    } catch {
      // Without templates the editor still writes.
    }
  };

  // ---------------------------------------------------------------- replies

  interface AgentMessage extends AnsweredMessage {
    id: string;
    folder: string;
    date: string | null;
    text: string | null;
    html: string | null;
    attachments: { id: string; filename: string; mimeType: string; size: number }[];
    bcc?: string[];
  }

  const readMessage = async (accountId: string, messageId: string): Promise<AgentMessage> => {
    const m = (await agent.getMessage({ accountId, messageId })) as Record<string, unknown>;
    const list = (v: unknown): string[] =>
      Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : [];
    const text = (v: unknown): string | null => (typeof v === 'string' ? v : null);
    return {
      id: messageId,
      folder: text(m.folder) ?? '',
      from: text(m.from) ?? '',
      to: list(m.to),
      cc: list(m.cc),
      bcc: list(m.bcc),
      replyTo: list(m.replyTo),
      listPost: text(m.listPost),
      subject: text(m.subject) ?? '',
      messageId: text(m.messageId),
      inReplyTo: text(m.inReplyTo),
      references: list(m.references),
      date: text(m.date),
      text: text(m.text),
      html: text(m.html),
      attachments: Array.isArray(m.attachments)
        ? (m.attachments as AgentMessage['attachments']).filter((a) => typeof a?.id === 'string')
        : [],
    };
  };

  const attachmentsOf = async (accountId: string, m: AgentMessage): Promise<DraftAttachment[]> => {
    const out: DraftAttachment[] = [];
    for (const a of m.attachments) {
      const { dataBase64 } = await agent.getAttachment({
        accountId,
        messageId: m.id,
        attachmentId: a.id,
      });
      out.push({
        filename: uniqueFilename(
          out.map((x) => x.filename),
          a.filename || 'piece-jointe',
        ),
        mimeType: a.mimeType || 'application/octet-stream',
        data: base64ToBytes(dataBase64),
      });
    }
    return out;
  };

  /** Fails quietly into the screen's notice when the message cannot be read. */
  const guarded = async (work: () => Promise<boolean>): Promise<boolean> => {
    if (session) return false;
    try {
      return await work();
    } catch (error) {
      screen.drafts.error = error instanceof Error ? error.message : String(error);
      notify();
      return false;
    }
  };

  const reply = (
    accountId: string,
    messageId: string,
    mode: 'reply' | 'reply-all' | 'reply-list',
    selectedText?: string | null,
    text?: string,
  ): Promise<boolean> =>
    guarded(async () => {
      const account = accountOf(accountId);
      if (!account) return false;
      const m = await readMessage(accountId, messageId);
      const { to, cc } = replyRecipients(m, ownAddresses(account), mode);
      const draft = emptyDraft(accountId);
      draft.mode = mode === 'reply' || mode === 'reply-list' ? 'reply' : 'reply-all';
      draft.to = to.join(', ');
      draft.cc = cc.join(', ');
      draft.subject = replySubject(m.subject);
      const alias = replyFromAlias(identityEntry(account), m.to, m.cc);
      if (alias) draft.fromAddress = alias.address;
      const quote = quoteForReply(
        { from: m.from, date: m.date, subject: m.subject, to: m.to, text: m.text, html: m.html },
        options.locale(),
        selectedText,
      );
      const own = text ?? '';
      draft.bodyHtml = (own ? `<p>${escapeHtml(own).replace(/\n/g, '<br>')}</p>` : '') + quote.html;
      draft.bodyText = own + quote.text;
      const threading = replyThreading(m);
      draft.inReplyTo = threading.inReplyTo;
      draft.references = threading.references;
      return open(draft, {
        quote: quote.html,
        answered: { accountId, messageId },
      });
    });

  const forward = (accountId: string, messageId: string): Promise<boolean> =>
    guarded(async () => {
      if (!accountOf(accountId)) return false;
      const m = await readMessage(accountId, messageId);
      const draft = emptyDraft(accountId);
      draft.mode = 'forward';
      draft.subject = forwardSubject(m.subject);
      const quote = quoteForForward(
        { from: m.from, date: m.date, subject: m.subject, to: m.to, text: m.text, html: m.html },
        options.locale(),
      );
      draft.bodyHtml = quote.html;
      draft.bodyText = quote.text;
      draft.attachments = await attachmentsOf(accountId, m);
      if (m.messageId) draft.forwardOf = m.messageId;
      return open(draft, { quote: quote.html, answered: { accountId, messageId } });
    });

  const forwardAsAttachment = (accountId: string, messageIds: string[]): Promise<boolean> =>
    guarded(async () => {
      if (!accountOf(accountId) || messageIds.length === 0) return false;
      const draft = emptyDraft(accountId);
      draft.mode = 'forward';
      for (const id of messageIds) {
        const m = await readMessage(accountId, id);
        if (messageIds.length === 1) {
          draft.subject = forwardSubject(m.subject);
          if (m.messageId) draft.forwardOf = m.messageId;
        }
        const { dataBase64 } = await agent.getRawMessage({ accountId, messageId: id });
        const raw = withoutBcc(base64ToBytes(dataBase64));
        const name = `${(m.subject || 'message').replace(/[\\/:*?"<>|\u0000-\u001f]+/g, '_').slice(0, 120)}.eml`;
        draft.attachments.push({
          filename: uniqueFilename(
            draft.attachments.map((a) => a.filename),
            name,
          ),
          mimeType: 'message/rfc822',
          data: raw,
        });
      }
      return open(draft);
    });

  /** Edit as new (recipients, subject, body, attachments) or edit draft (also the threading and votes). */
  const editMessage = (accountId: string, messageId: string, asDraft: boolean): Promise<boolean> =>
    guarded(async () => {
      if (!accountOf(accountId)) return false;
      const m = await readMessage(accountId, messageId);
      const draft = emptyDraft(accountId);
      draft.to = m.to.join(', ');
      draft.cc = m.cc.join(', ');
      draft.bcc = (m.bcc ?? []).join(', ');
      draft.subject = m.subject;
      draft.isHtml = m.html !== null;
      draft.bodyHtml = m.html
        ? sanitizeEditableHtml(m.html)
        : escapeHtml(m.text ?? '').replace(/\r\n?|\n/g, '<br>');
      draft.bodyText = m.text ?? (m.html ? htmlToPlain(m.html) : '');
      draft.attachments = await attachmentsOf(accountId, m);
      if (asDraft) {
        if (m.inReplyTo) draft.inReplyTo = m.inReplyTo;
        draft.references = [...m.references];
        if (m.inReplyTo) draft.mode = 'reply';
      }
      return open(draft, {
        applyIdentity: false,
        ...(asDraft ? { replaces: { accountId, messageId } } : {}),
      });
    });

  // ------------------------------------------------------------------ saving

  const readForm = (form: FormReader): void => {
    if (!session) return;
    const d = session.draft;
    const text = (name: string): string | null => {
      const v = form(name);
      return typeof v === 'string' ? v : null;
    };
    for (const name of ['to', 'cc', 'bcc', 'subject', 'expiry', 'replyBy'] as const) {
      const v = text(name);
      if (v !== null) d[name] = v;
    }
    const html = text('bodyHtml');
    if (html !== null && d.isHtml) {
      d.bodyHtml = html;
      d.bodyText = htmlToComposeText(html);
    }
    const plain = text('bodyText');
    if (plain !== null && !d.isHtml) d.bodyText = plain;
    const priority = text('priority');
    if (priority === '' || priority === 'high' || priority === 'low') d.priority = priority;
    const sensitivity = text('sensitivity');
    if (
      sensitivity === '' ||
      sensitivity === 'personal' ||
      sensitivity === 'private' ||
      sensitivity === 'confidential'
    )
      d.sensitivity = sensitivity;
    const action = text('flagRequestAction');
    if (action !== null) d.flagRequestAction = action as ComposeDraft['flagRequestAction'];
    const votes = text('votingOptions');
    if (votes !== null) d.votingOptions = votingOptions(votes);
    for (const name of ['requestReadReceipt', 'requestDeliveryReceipt'] as const) {
      const v = form(name);
      if (typeof v === 'boolean') d[name] = v;
    }
  };

  const saveNow = (): Promise<void> => {
    const s = session;
    if (!s) return Promise.resolve();
    cancelAutosave();
    const snapshot = { ...s.draft, attachments: [...s.draft.attachments] };
    s.savingKey = draftKey(snapshot);
    return saves(async () => {
      const fields = storedFields(snapshot, await wireAttachments(snapshot.attachments));
      await drafts.save({ id: s.draftId, updatedAt: new Date(now()).toISOString(), fields });
      s.stored = true;
      s.savedKey = draftKey(snapshot);
    });
  };

  const scheduleAutosave = (): void => {
    if (!session || session.done) return;
    cancelAutosave();
    autosave = setTimeout(() => {
      autosave = null;
      // An automatic save that fails is tried again at the next input.
      saveNow().catch(() => undefined);
    }, AUTOSAVE_MS);
  };

  const removeStored = async (s: Session): Promise<void> => {
    if (!s.stored) return;
    await saves(() => drafts.remove(s.draftId));
    s.stored = false;
  };

  // ----------------------------------------------------------------- sending

  const fail = (message: string): void => {
    if (!session) return;
    session.errorMessage = message;
    session.sending = false;
    notify();
  };

  const sizeProblem = async (d: ComposeDraft): Promise<string | null> => {
    const estimate = estimateSize(d);
    if (estimate < SIZE_CHECK_FROM) return null;
    let limit = sizeLimits.get(d.accountId);
    if (limit === undefined) {
      const answer = await agent.smtpSizeLimit({ accountId: d.accountId }).catch(() => null);
      if (typeof answer === 'number' && answer > 0) {
        limit = answer;
        sizeLimits.set(d.accountId, answer);
      }
    }
    if (limit === undefined || estimate <= limit) return null;
    const mb = (bytes: number) =>
      t('compose.unit.mb', {
        size: new Intl.NumberFormat(options.locale().language, {
          maximumFractionDigits: 1,
        }).format(bytes / 1_048_576),
      });
    return t('compose.size.tooLarge', { size: mb(estimate), limit: mb(limit) });
  };

  /** Sends one copy; answers whether it waits in the outbox for its server. */
  const sendCopy = async (accountId: string, copy: ComposeDraft): Promise<boolean> => {
    const account = accountOf(accountId);
    if (!account) throw new ComposeError(t('compose.error.noAccount'));
    const record = sendingRecord(
      copy,
      senderOf(account, copy.fromAddress),
      await wireAttachments(copy.attachments),
    );
    // The agent queues a copy it could not hand over; one refused outright comes back here, so
    // the message stays in the editor and the draft alone holds it (no second copy later).
    // One whose server was down stays queued: the agent sends it once the server answers.
    const pendingBefore = new Set(
      (await agent.listPendingActions({ accountId }).catch(() => [])).map((a) => a.id),
    );
    await agent.sendMessage({ accountId, message: record });
    const failed = (await agent.listPendingActions({ accountId }).catch(() => [])).filter(
      (a) => a.kind === 'send' && !pendingBefore.has(a.id) && typeof a.lastError === 'string',
    );
    const refused = failed.filter((a) => !a.waitingForServer);
    if (refused.length === 0) return failed.length > 0;
    for (const a of refused)
      await agent.discardPendingAction({ accountId, actionId: a.id }).catch(() => undefined);
    throw new ComposeError(refused[0]!.lastError!);
  };

  /** After every copy went: archive the answered message, delete the replaced server draft. */
  const afterSent = async (
    archive: { accountId: string; messageId: string } | null,
    replaces: Session['replaces'],
  ): Promise<void> => {
    if (archive) {
      const folders = await agent.listFolders({ accountId: archive.accountId }).catch(() => []);
      const target = folders.find((f) => f.specialUse === 'archive');
      if (target)
        await agent.moveMessage({ ...archive, destFolder: target.path }).catch(() => undefined);
    }
    if (replaces) await agent.deleteMessage(replaces).catch(() => undefined);
  };

  const send = async (
    data: DataReader,
    form: FormReader | null,
    andArchive: boolean,
    laterAt: Date | null,
  ): Promise<void> => {
    const s = session;
    if (!s || s.sending) return;
    if (form) readForm(form);
    const d = s.draft;
    s.errorMessage = '';
    const past = (iso: string) => iso && Date.parse(iso) <= now();
    if (past(d.expiry)) return fail(t('compose.expiry.inPast'));
    if (past(d.replyBy)) return fail(t('compose.replyBy.inPast'));
    if (
      !fieldAddresses(d.to).length &&
      !fieldAddresses(d.cc).length &&
      !fieldAddresses(d.bcc).length
    )
      return fail(t('compose.error.noRecipient'));
    const recipients = data('data-recipients');
    if (recipients === 'bcc') {
      d.bcc = [...fieldAddresses(d.to), ...fieldAddresses(d.cc), ...fieldAddresses(d.bcc)].join(
        ', ',
      );
      d.to = '';
      d.cc = '';
      s.revision++;
    } else if (recipients === 'individual') d.sendIndividually = true;
    s.sending = true;
    notify();
    const tooLarge = await sizeProblem(d);
    if (tooLarge) return fail(tooLarge);
    const account = accountOf(d.accountId)!;
    const settings = options.settings();
    const confirmed = (data('data-confirm') ?? '').split(/[\s,]+/).filter(Boolean);
    const tips = confirmed.includes('mail-tips') ? [] : await askMailTips(d, SEND_TIPS_MS);
    const warnings = unconfirmed(
      composeWarnings(d, {
        identity: identityEntry(account),
        mssante: account.mssante,
        warnExternalRecipients: settings.warnExternalRecipients,
        attachmentReminder: settings.attachmentReminder,
        attachmentKeywords: settings.attachmentReminderKeywords,
      }),
      confirmed,
    );
    if (tips.length) warnings.push({ token: 'mail-tips', notices: tips });
    if (warnings.length) {
      s.warnings = warnings;
      s.sending = false;
      notify();
      return;
    }
    s.warnings = [];
    cancelAutosave();
    stopLiveTips();
    const archive = andArchive ? s.answered : null;
    const delay = undoSendSeconds(settings.undoSendSeconds);
    try {
      if (laterAt || (runner && delay > 0)) {
        if (!runner) throw new ComposeError(t('compose.error.noScheduler'));
        const at = laterAt ?? new Date(now() + delay * 1000);
        const task = await runner.schedule(d, at, laterAt ? 'send-later' : 'undo-send', {
          ...(archive ? { archive: { messageId: archive.messageId } } : {}),
        });
        // The stored task now holds the message: the draft goes.
        s.done = true;
        await removeStored(s);
        if (s.replaces) await agent.deleteMessage(s.replaces).catch(() => undefined);
        close();
        // Send later is programmed now; an undo-send is told once its task ran.
        screen.sendNotice = laterAt ? 'queued' : '';
        awaitedSend = laterAt ? null : task.id;
        if (!laterAt) showUndo(task.id, task.dueAt);
        await refreshLists();
        return;
      }
      // Sent now: the stored draft (saved when it changed) is kept until every copy went.
      // With a large attachment each save carries the whole message to the agent, so a
      // save of this very state already under way is not made again, and the save runs
      // beside the sending instead of before it; the draft goes only once both are done.
      const key = draftKey(d);
      const stored = (
        key === s.savingKey
          ? saves(async () => undefined)
          : key !== s.savedKey
            ? saveNow()
            : Promise.resolve()
      ).catch(() => undefined);
      const copies = individualCopies(d);
      let waiting = false;
      try {
        for (const copy of copies) if (await sendCopy(d.accountId, copy)) waiting = true;
      } finally {
        await stored;
      }
      s.done = true;
      await removeStored(s);
      await afterSent(archive, s.replaces);
      close();
      // A copy whose server was down waits in the outbox: not sent yet.
      screen.sendNotice = waiting ? 'queued' : 'sent';
      notify();
    } catch (error) {
      fail(error instanceof Error ? error.message : String(error));
    }
  };

  const showUndo = (taskId: string, dueAt: string): void => {
    if (undoTimer !== null) clearTimeout(undoTimer);
    screen.undo = { taskId, dueAt };
    undoTimer = setTimeout(
      () => {
        undoTimer = null;
        if (screen.undo?.taskId === taskId) screen.undo = null;
        notify();
      },
      Math.max(0, Date.parse(dueAt) - now()),
    );
    notify();
  };

  /** The message of a cancelled send back in the editor (or the notice it already went). */
  const takeBack = async (taskId: string): Promise<void> => {
    if (!runner) return;
    const draft = await runner.cancel(taskId);
    if (awaitedSend === taskId) awaitedSend = null;
    if (screen.undo?.taskId === taskId) {
      screen.undo = null;
      if (undoTimer !== null) clearTimeout(undoTimer);
      undoTimer = null;
    }
    if (!draft) {
      screen.sendNotice = 'alreadySent';
      notify();
      return;
    }
    screen.sendNotice = 'undone';
    if (session) close();
    open(draft, { applyIdentity: false });
    // Changed from what is stored (nothing): it is saved as a draft again.
    if (session) (session as Session).savedKey = '';
    scheduleAutosave();
    await refreshLists();
  };

  const refreshLists = async (): Promise<void> => {
    try {
      const valid = new Set(options.accounts().map((a) => a.id));
      screen.drafts.items = (await drafts.list()).filter((d) =>
        valid.has(String((d.fields as { accountId?: unknown }).accountId ?? '')),
      );
      screen.drafts.error = '';
    } catch (error) {
      screen.drafts.error = error instanceof Error ? error.message : String(error);
    }
    if (runner) {
      const listed = await runner.list().catch(() => null);
      screen.scheduledSends = (listed ?? []).map(({ task, error }) => ({
        id: task.id,
        dueAt: task.dueAt,
        subject: task.payload.message.subject,
        to: task.payload.message.to,
        ...(error ? { error } : {}),
      }));
      const awaited = awaitedSend;
      if (listed && awaited) {
        const entry = screen.scheduledSends.find((x) => x.id === awaited);
        // Gone from the outbox: it went. Failed: it waits there for "Réessayer".
        if (!entry || entry.error) {
          awaitedSend = null;
          screen.sendNotice = entry ? 'queued' : 'sent';
        }
      }
    }
    notify();
  };

  // -------------------------------------------------------------- changes

  const setSignature = (id: string): void => {
    const s = session;
    if (!s) return;
    const account = accountOf(s.draft.accountId);
    if (!account) return;
    const d = s.draft;
    const chosen = signatureChoices(account.identity).find((x) => x.id === id);
    const b = id === NO_SIGNATURE ? null : signatureBlock(chosen);
    const next = b ? (d.isHtml ? b.html : b.text) : null;
    if (d.isHtml) d.bodyHtml = swapSignature(d.bodyHtml, d.mode, s.signatureBlock, next, s.quote);
    else d.bodyText = swapSignature(d.bodyText, d.mode, s.signatureBlock, next, s.quote);
    s.signatureBlock = next;
    d.signature = id;
    s.revision++;
  };

  const setFromAccount = (value: string): void => {
    const s = session;
    if (!s) return;
    // "accountId|" for the account's own address, "accountId|alias" for an alias.
    const bar = value.indexOf('|');
    const accountId = bar >= 0 ? value.slice(0, bar) : value;
    const alias = bar >= 0 ? value.slice(bar + 1) : '';
    const next = accountOf(accountId);
    const previous = accountOf(s.draft.accountId);
    if (!next || !previous) return;
    const d = s.draft;
    if (next.id !== previous.id) {
      applyAutoCopies(d, next, previous);
      d.accountId = next.id;
      d.signature = '';
      setSignature(defaultSignatureId(next.identity, d.mode));
    }
    d.fromAddress = alias && alias.toLowerCase() !== next.email.toLowerCase() ? alias : '';
    s.revision++;
  };

  const toggleFormat = (): void => {
    const s = session;
    if (!s) return;
    const d = s.draft;
    if (d.isHtml) {
      d.bodyText = htmlToComposeText(d.bodyHtml);
      if (s.signatureBlock) s.signatureBlock = htmlToComposeText(s.signatureBlock);
      s.quote = '';
    } else {
      d.bodyHtml = textToComposeHtml(d.bodyText);
      s.signatureBlock = null;
      s.quote = '';
    }
    d.isHtml = !d.isHtml;
    s.revision++;
  };

  const insertTemplate = (id: string): void => {
    const s = session;
    const template = templates.find((x) => x.id === id);
    if (!s || !template) return;
    const d = s.draft;
    if (d.isHtml) {
      const html = sanitizeEditableHtml(template.bodyHtml);
      d.bodyHtml = html + (/^\s/.test(d.bodyHtml) || d.bodyHtml === '' ? '' : '<br>') + d.bodyHtml;
    } else {
      d.bodyText =
        template.bodyText + (/^\s/.test(d.bodyText) || d.bodyText === '' ? '' : '\n') + d.bodyText;
    }
    if (!d.subject.trim()) d.subject = template.subject;
    s.revision++;
  };

  const saveTemplate = async (name: string): Promise<void> => {
    const s = session;
    if (!s || s.draft.mode !== 'new') return;
    const d = s.draft;
    let body = d.isHtml ? d.bodyHtml : d.bodyText;
    if (s.signatureBlock) {
      const at = body.lastIndexOf(s.signatureBlock);
      if (at >= 0) body = body.slice(0, at);
    }
    const bodyText = d.isHtml ? htmlToComposeText(body) : body;
    if (!name.trim() || !bodyText.trim()) return fail(t('compose.template.invalid'));
    const same = templates.find((x) => x.name.toLowerCase() === name.trim().toLowerCase());
    await templateStore.save({
      ...(same ? { id: same.id } : {}),
      name: name.trim(),
      subject: d.subject,
      bodyText,
    });
    s.status = 'template-saved';
    await loadTemplates();
  };

  /** Picked or dropped files appended, names made unique. */
  const addFiles = async (
    files: readonly { name: string; type: string; bytes: () => Promise<Uint8Array> }[],
  ): Promise<void> => {
    const s = session;
    if (!s) return;
    for (const f of files) {
      const data = await f.bytes();
      s.draft.attachments.push({
        filename: uniqueFilename(
          s.draft.attachments.map((a) => a.filename),
          f.name || 'piece-jointe',
        ),
        mimeType: f.type || 'application/octet-stream',
        data,
      });
      // Encoded for the agent now, while the user goes on writing, not when sending.
      void encodeAttachment(data).catch(() => undefined);
    }
    s.errorMessage = (await sizeProblem(s.draft)) ?? '';
    scheduleAutosave();
    notify();
  };

  // -------------------------------------------------------------- actions

  const handleAction = async (
    action: string,
    data: DataReader,
    form: FormReader | null,
  ): Promise<void> => {
    const s = session;
    switch (action) {
      case 'compose.input':
        if (!s || s.done) return;
        if (form) readForm(form);
        s.status = '';
        scheduleAutosave();
        watchMailTips();
        notify();
        return;
      case 'compose.close':
        if (!s) return;
        if (form) readForm(form);
        if (draftKey(s.draft) === s.savedKey) {
          // Unchanged since the last save (automatic or not): nothing more to store.
          close();
          if (s.stored) await refreshLists();
          return;
        }
        try {
          await saveNow();
          close();
          await refreshLists();
        } catch (error) {
          fail(error instanceof Error ? error.message : String(error));
        }
        return;
      case 'compose.discard':
        if (!s) return;
        cancelAutosave();
        s.done = true;
        await removeStored(s).catch(() => undefined);
        close();
        await refreshLists();
        return;
      case 'compose.toggleList':
        if (!s) return;
        s.listShown = !s.listShown;
        s.revision++;
        notify();
        return;
      case 'save-draft':
        if (!s) return;
        if (form) readForm(form);
        try {
          await saveNow();
          s.status = 'draft-saved';
          notify();
          await refreshLists();
        } catch (error) {
          fail(error instanceof Error ? error.message : String(error));
        }
        return;
      case 'toggle-format':
        if (form) readForm(form);
        toggleFormat();
        scheduleAutosave();
        notify();
        return;
      case 'remove-attachment': {
        if (!s) return;
        const index = Number(data('data-attachment-index'));
        if (Number.isInteger(index)) s.draft.attachments.splice(index, 1);
        s.errorMessage = '';
        scheduleAutosave();
        notify();
        return;
      }
      case 'signature':
        if (form) readForm(form);
        setSignature(data('value') ?? '');
        scheduleAutosave();
        notify();
        return;
      case 'fromAccount':
        if (form) readForm(form);
        setFromAccount(data('value') ?? '');
        scheduleAutosave();
        watchMailTips();
        notify();
        return;
      case 'compose.template.insert':
        if (form) readForm(form);
        insertTemplate(data('value') ?? (form ? String(form('template') ?? '') : ''));
        scheduleAutosave();
        notify();
        return;
      case 'compose.template.save':
        if (form) readForm(form);
        await saveTemplate(form ? String(form('templateName') ?? '') : '').catch((e: Error) =>
          fail(e.message),
        );
        notify();
        return;
      case 'compose.template.delete': {
        const id = form ? String(form('template') ?? '') : '';
        if (id) await templateStore.remove(id).catch((e: Error) => fail(e.message));
        await loadTemplates();
        return;
      }
      case 'draft.resume': {
        const id = data('data-draft-id');
        const stored = screen.drafts.items.find((d) => d.id === id);
        if (!stored || s) return;
        open(draftFromStored(stored.fields), { applyIdentity: false, stored: { id: stored.id } });
        return;
      }
      case 'draft.delete': {
        const id = data('data-draft-id');
        if (!id) return;
        await drafts.remove(id).catch(() => undefined);
        await refreshLists();
        return;
      }
      case 'send':
      case 'send-and-archive':
        await send(data, form, action === 'send-and-archive', null);
        await refreshLists();
        return;
      case 'send-later': {
        const at = form ? String(form('sendLaterAt') ?? '') : '';
        const date = at ? new Date(at) : null;
        if (!date || Number.isNaN(date.getTime()) || date.getTime() <= now())
          return fail(t('compose.sendLater.invalid'));
        await send(data, form, false, date);
        return;
      }
      case 'undo-send':
        if (screen.undo) await takeBack(screen.undo.taskId);
        return;
      case 'scheduled.cancel': {
        const id = data('data-task-id');
        if (id) await takeBack(id);
        return;
      }
      case 'scheduled.retry': {
        const id = data('data-task-id');
        if (id && runner) await runner.retry(id);
        await refreshLists();
        return;
      }
      case 'notice.dismiss':
        screen.sendNotice = '';
        notify();
        return;
    }
  };

  runner?.subscribe(() => void refreshLists());

  const model = (): ScreenModel => {
    const s = session;
    let compose: ComposeModel | null = null;
    if (s) {
      const account = accountOf(s.draft.accountId);
      const fromAccounts = options.accounts().flatMap((a) => [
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
      compose = {
        revision: s.revision,
        fields: s.draft,
        listShown: s.listShown,
        status: s.status,
        errorMessage: s.errorMessage,
        warnings: s.warnings,
        mailTips: s.mailTips,
        sizeLimit: sizeLimits.get(s.draft.accountId) ?? null,
        estimate: estimateSize(s.draft),
        sending: s.sending,
        canSendAndArchive: s.answered !== null,
        canRequestVotes: account?.exchange ?? false,
        aiEnabled: options.settings().aiEnabled === true,
        fromAccounts,
        signatures: account
          ? signatureChoices(account.identity).map((x) => ({ id: x.id, name: x.name }))
          : [],
        templates: { items: templates, canSave: s.draft.mode === 'new' },
      };
    }
    return { compose, ...screen };
  };

  return {
    getModel: model,
    subscribe(listener: () => void): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    handleAction,
    load: refreshLists,
    isComposing: () => session !== null,
    /** A new message from the shown account (or the default sending one). */
    newMessage(accountId?: string): boolean {
      const account = accountId ? accountOf(accountId) : defaultAccount();
      if (!account) return false;
      return open(emptyDraft(account.id));
    },
    reply: (accountId: string, messageId: string, selectedText?: string | null) =>
      reply(accountId, messageId, 'reply', selectedText),
    replyAll: (accountId: string, messageId: string, selectedText?: string | null) =>
      reply(accountId, messageId, 'reply-all', selectedText),
    replyToList: (accountId: string, messageId: string) =>
      reply(accountId, messageId, 'reply-list'),
    /** A reply opened with a text of its own above the quote (a draft the user rereads). */
    replyWithText: (accountId: string, messageId: string, text: string) =>
      reply(accountId, messageId, 'reply', null, text),
    forward,
    forwardAsAttachment,
    editAsNew: (accountId: string, messageId: string) => editMessage(accountId, messageId, false),
    editDraft: (accountId: string, messageId: string) => editMessage(accountId, messageId, true),
    /** A short reply written in the reading pane, sent at once (through the undo delay). */
    async quickReply(accountId: string, messageId: string, text: string): Promise<boolean> {
      if (!text.trim()) return false;
      if (!(await reply(accountId, messageId, 'reply', null, text))) return false;
      await send(() => null, null, false, null);
      // A warning or error leaves the editor open for the user to decide.
      return session === null;
    },
    composeTo(addresses: string[], field: 'to' | 'bcc' = 'to'): boolean {
      const account = defaultAccount();
      if (!account) return false;
      const draft = emptyDraft(account.id);
      draft[field] = addresses.join(', ');
      return open(draft, { listShown: field === 'bcc' });
    },
    composeMailto(request: MailtoRequest): boolean {
      const account = defaultAccount();
      if (!account || session) return false;
      const draft = emptyDraft(account.id);
      draft.to = request.to.join(', ');
      draft.cc = request.cc.join(', ');
      draft.subject = request.subject;
      draft.bodyText = request.body;
      draft.bodyHtml = request.body ? escapeHtml(request.body).replace(/\r\n?|\n/g, '<br>') : '';
      if (request.inReplyTo) draft.inReplyTo = request.inReplyTo;
      // The link's Bcc joins the automatic Bcc (added by open) without duplicates.
      draft.bcc = addToField('', request.bcc, [...request.to, ...request.cc]);
      return open(draft, { listShown: request.bcc.length > 0 || request.cc.length > 0 });
    },
    composeDraft(input: {
      to: string;
      subject: string;
      body: string;
      attachments?: DraftAttachment[];
      fromAccountId?: string;
    }): boolean {
      const account = (input.fromAccountId && accountOf(input.fromAccountId)) || defaultAccount();
      if (!account) return false;
      const draft = emptyDraft(account.id);
      draft.to = input.to;
      draft.subject = input.subject;
      draft.bodyText = input.body;
      draft.bodyHtml = escapeHtml(input.body).replace(/\r\n?|\n/g, '<br>');
      draft.attachments = [...(input.attachments ?? [])];
      return open(draft);
    },
    composeWithAttachment(subject: string, attachment: DraftAttachment): boolean {
      const account = defaultAccount();
      if (!account) return false;
      const draft = emptyDraft(account.id);
      draft.subject = subject;
      draft.attachments = [attachment];
      return open(draft);
    },
    addFiles,
    /** Saves a pending automatic save at once (the page is hidden or leaving). */
    flushDraft(): Promise<void> {
      if (autosave === null || !session) return Promise.resolve();
      return saveNow().catch(() => undefined);
    },
    /** For the failing-copy tests and the runners: one copy through the agent. */
    sendCopy: async (accountId: string, copy: ComposeDraft): Promise<void> =>
      void (await sendCopy(accountId, copy)),
    afterSent,
  };
}

export type ComposeController = ReturnType<typeof createComposeController>;

/** Voting options: split at ";", at most 32, duplicates (any case) removed. */
export function votingOptions(text: string): string[] {
  const out: string[] = [];
  for (const raw of text.split(';')) {
    const v = raw.trim();
    if (v && !out.some((x) => x.toLowerCase() === v.toLowerCase())) out.push(v);
  }
  return out.slice(0, 32);
}

export const VOTING_PRESETS: Record<'approveReject' | 'yesNo' | 'yesNoMaybe', string[]> = {
  approveReject: ['Approuver', 'Rejeter'],
  yesNo: ['Oui', 'Non'],
  yesNoMaybe: ['Oui', 'Non', 'Peut-être'],
};

/** The raw source without its Bcc header lines (and their continuations). */
export function withoutBcc(raw: Uint8Array): Uint8Array {
  // Header bytes are ASCII (or 8-bit kept as is); Latin-1 maps each byte to one character.
  const text = latin1FromBytes(raw);
  const blank = /\r?\n(\r?\n)/.exec(text);
  const end = blank ? blank.index + blank[0].length - blank[1]!.length : text.length;
  const kept: string[] = [];
  let skipping = false;
  for (const line of text.slice(0, end).split(/(?<=\n)/)) {
    if (skipping && /^[ \t]/.test(line)) continue;
    skipping = /^bcc\s*:/i.test(line);
    if (!skipping) kept.push(line);
  }
  return bytesFromLatin1(kept.join('') + text.slice(end));
}
