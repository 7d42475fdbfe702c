// The editor of the mail screen: one message written at a time, saved as a
// draft while the user types, checked, then sent now, after the undo delay,
// or later. The page draws its model (composer-view.ts) and hands it the
// actions named by data-action.

import { agentErrorText } from '../host/agent-caller.ts';
import type { AgentClient } from '../host/agent-client.ts';
import { escapeHtml } from '../mail/html.ts';
import type { MailtoRequest } from '../mail/links.ts';
import { text as mailText } from '../mail/texts.ts';
import { templatesService, type MessageTemplate } from '../mail/templates.ts';
import { identityEntry, type ComposeAccount } from './accounts.ts';
import { composeWarnings, sendingRefusal, unconfirmed } from './checks.ts';
import {
  addToField,
  emptyDraft,
  estimateSize,
  fieldAddresses,
  SIZE_CHECK_FROM,
  uniqueFilename,
  type ComposeDraft,
  type DraftAttachment,
} from './draft.ts';
import { htmlToComposeText } from './format.ts';
import { undoSendSeconds } from './scheduled-send.ts';
import { encodeAttachment, individualCopies, wireAttachments } from './sending.ts';
import {
  defaultSignatureId,
  NO_SIGNATURE,
  signatureBlock,
  signatureChoices,
  swapSignature,
} from './signature.ts';
import { createChain, storedFields } from './tasks.ts';
import {
  AUTOSAVE_MS,
  ComposeError,
  draftKey,
  LIVE_TIPS_MS,
  SEND_TIPS_MS,
  tipRecipients,
  type ComposeModel,
  type ComposeOptions,
  type DataReader,
  type FormReader,
  type ScreenModel,
  type Session,
  type ComposeOpening,
  composeModel,
} from './compose-model.ts';
import { composeActions } from './compose-actions.ts';
import { createSendOutcomes } from './send-outcomes.ts';
import { readDraftForm } from './draft-form.ts';
import {
  applyAutoCopies,
  insertTemplate as putTemplate,
  setSignature as changeSignature,
  toggleFormat as switchFormat,
} from './draft-changes.ts';
import { afterSent as afterSending, askMailTips, sendCopy as deliverCopy } from './delivery.ts';
import {
  editedDraft,
  forwardAsAttachmentDraft,
  forwardDraft,
  replyDraft,
  type ReplyMode,
} from './message-drafts.ts';

export { withoutBcc } from './message-drafts.ts';
export { VOTING_PRESETS, votingOptions } from './draft-form.ts';
export {
  AUTOSAVE_MS,
  ComposeError,
  draftKey,
  LIVE_TIPS_MS,
  SEND_TIPS_MS,
  tipRecipients,
  type ComposeAgent,
  type ComposeModel,
  type ComposeOptions,
  type ComposeSettings,
  type ComposeStatus,
  type DataReader,
  type FormReader,
  type ScreenModel,
  type SendNotice,
} from './compose-model.ts';

export function createComposeController(options: ComposeOptions) {
  const { agent, drafts, runner } = options;
  const now = options.now ?? (() => Date.now());
  const newId = options.newId ?? (() => `draft_${crypto.randomUUID()}`);
  const saves = createChain();
  const listeners = new Set<() => void>();
  const sizeLimits = new Map<string, number>();
  let session: Session | null = null;
  let autosave: ReturnType<typeof setTimeout> | null = null;
  let templates: MessageTemplate[] = [];
  const templateStore = templatesService(agent as AgentClient);
  const screen: Omit<ScreenModel, 'compose'> = {
    drafts: { items: [], error: '' },
    scheduledSends: [],
    undo: null,
    sendNotice: '',
    refused: [],
  };

  const notify = (): void => {
    for (const l of listeners) l();
  };
  const outcomes = createSendOutcomes({ screen, notify, now, runner: runner ?? null, agent });
  const { tell } = outcomes;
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
      void askMailTips(agent, accountOf(s.draft.accountId), s.draft, SEND_TIPS_MS).then((tips) => {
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
  const open = (draft: ComposeDraft, extra: ComposeOpening = {}): boolean => {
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
      draftRefusal: '',
      warnings: [],
      mailTips: [],
      tipsKey: '',
      sending: false,
      done: false,
      replaces: extra.replaces ?? null,
      answered: extra.answered ?? null,
      revision: 1,
      edited: extra.edited === true,
    };
    tell('');
    options.setComposing?.(true);
    void loadTemplates();
    notify();
    return true;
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

  /** Fails quietly into the screen's notice when the message cannot be read. */
  const guarded = async (work: () => Promise<boolean>): Promise<boolean> => {
    if (session) return false;
    try {
      return await work();
    } catch (error) {
      screen.drafts.error = agentErrorText(error, t);
      notify();
      return false;
    }
  };

  const reply = (
    accountId: string,
    messageId: string,
    mode: ReplyMode,
    selectedText?: string | null,
    text?: string,
  ): Promise<boolean> =>
    guarded(async () => {
      const account = accountOf(accountId);
      if (!account) return false;
      const made = await replyDraft(
        agent,
        account,
        messageId,
        mode,
        options.locale(),
        selectedText,
        text,
      );
      return open(made.draft, {
        quote: made.quote,
        answered: { accountId, messageId },
        ...(text ? { edited: true } : {}),
      });
    });

  const forward = (accountId: string, messageId: string): Promise<boolean> =>
    guarded(async () => {
      if (!accountOf(accountId)) return false;
      const made = await forwardDraft(agent, accountId, messageId, options.locale());
      return open(made.draft, { quote: made.quote, answered: { accountId, messageId } });
    });

  const forwardAsAttachment = (accountId: string, messageIds: string[]): Promise<boolean> =>
    guarded(async () => {
      if (!accountOf(accountId) || messageIds.length === 0) return false;
      return open((await forwardAsAttachmentDraft(agent, accountId, messageIds)).draft);
    });

  /** Edit as new, or edit draft (the server's draft is replaced once this one is sent). */
  const editMessage = (accountId: string, messageId: string, asDraft: boolean): Promise<boolean> =>
    guarded(async () => {
      if (!accountOf(accountId)) return false;
      const made = await editedDraft(agent, accountId, messageId, asDraft);
      return open(made.draft, {
        applyIdentity: false,
        ...(asDraft ? { replaces: { accountId, messageId } } : {}),
      });
    });

  // ------------------------------------------------------------------ saving

  const readForm = (form: FormReader): void => {
    if (session) readDraftForm(session.draft, form);
  };

  const saveNow = (): Promise<void> => {
    const s = session;
    if (!s) return Promise.resolve();
    cancelAutosave();
    const snapshot = { ...s.draft, attachments: [...s.draft.attachments] };
    s.savingKey = draftKey(snapshot);
    return saves(async () => {
      const fields = storedFields(snapshot, await wireAttachments(snapshot.attachments));
      try {
        await drafts.save({ id: s.draftId, updatedAt: new Date(now()).toISOString(), fields });
      } catch (error) {
        // The message stays in the editor; the refusal shows beside it until a save goes through.
        s.draftRefusal = t('compose.draft.notSaved', { reason: agentErrorText(error, t) });
        if (s.status === 'draft-saved') s.status = '';
        notify();
        throw error;
      }
      s.stored = true;
      s.savedKey = draftKey(snapshot);
      if (s.draftRefusal) {
        s.draftRefusal = '';
        notify();
      }
    });
  };

  const scheduleAutosave = (): void => {
    if (!session || session.done) return;
    session.edited = true;
    cancelAutosave();
    autosave = setTimeout(() => {
      autosave = null;
      // An automatic save that fails is tried again at the next input.
      saveNow().catch(() => undefined);
    }, AUTOSAVE_MS);
  };

  /**
   * Saves what the open editor holds and has not kept yet (a save waiting,
   * or one refused): true once nothing written there is left unsaved. A
   * refusal shows beside the draft, whose text stays in the editor.
   */
  const keepDraft = async (): Promise<boolean> => {
    const s = session;
    if (!s || s.done || !s.edited) return true;
    if (autosave === null && draftKey(s.draft) === s.savedKey) return true;
    try {
      await saveNow();
      return true;
    } catch {
      return false;
    }
  };

  // Behind any save still under way: a save that lands after the removal
  // would otherwise bring the draft back.
  const removeStored = (s: Session): Promise<void> =>
    saves(async () => {
      if (!s.stored) return;
      await drafts.remove(s.draftId);
      s.stored = false;
    });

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

  /** Sends one copy (of an undo-send or later task); answers whether it waits in the outbox for its server. */
  const sendCopy = async (
    accountId: string,
    copy: ComposeDraft,
    taskId: string | null = null,
  ): Promise<boolean> => {
    const account = accountOf(accountId);
    if (!account) throw new ComposeError(t('compose.error.noAccount'));
    const waiting = await deliverCopy(agent, account, copy);
    outcomes.noteWaiting(waiting, accountId, taskId);
    return waiting.length > 0;
  };

  /** After every copy went: archive the answered message, delete the replaced server draft. */
  const afterSent = (
    archive: { accountId: string; messageId: string } | null,
    replaces: Session['replaces'],
  ): Promise<void> => afterSending(agent, archive, replaces);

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
    const refusal = sendingRefusal(options.settings());
    if (refusal) return fail(t(`compose.error.${refusal}`));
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
    const tips = confirmed.includes('mail-tips')
      ? []
      : await askMailTips(agent, accountOf(d.accountId), d, SEND_TIPS_MS);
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
        tell(laterAt ? 'queued' : '');
        if (!laterAt) outcomes.awaitSend(task.id, task.dueAt);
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
      // A copy whose server was down waits in the outbox, which says so: it is told sent
      // once it left.
      tell(waiting ? '' : 'sent');
      notify();
    } catch (error) {
      fail(agentErrorText(error, t));
    }
  };

  /** The message of a cancelled send back in the editor (or the notice it already went). */
  const takeBack = async (taskId: string): Promise<void> => {
    if (!runner) return;
    const draft = await runner.cancel(taskId);
    outcomes.takenBack(taskId);
    if (!draft) {
      tell('alreadySent');
      notify();
      return;
    }
    tell('undone');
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
      screen.drafts.error = agentErrorText(error, t);
    }
    await outcomes.listScheduled();
    notify();
  };

  // -------------------------------------------------------------- changes

  const setSignature = (id: string): void => {
    const account = session && accountOf(session.draft.accountId);
    if (session && account) changeSignature(session, account, id);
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
    if (session) switchFormat(session);
  };

  const insertTemplate = (id: string): void => {
    const template = templates.find((x) => x.id === id);
    if (session && template) putTemplate(session, template);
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

  const handleAction = composeActions({
    session: () => session,
    screen,
    drafts,
    runner,
    templateStore,
    now,
    t,
    notify,
    readForm,
    scheduleAutosave,
    cancelAutosave,
    watchMailTips,
    open,
    close,
    fail,
    saveNow,
    removeStored,
    refreshLists,
    toggleFormat,
    setSignature,
    setFromAccount,
    insertTemplate,
    saveTemplate,
    loadTemplates,
    send,
    takeBack,
    dismissRefusal: outcomes.dismissRefusal,
  });

  runner?.subscribe(() => void refreshLists());

  const model = (): ScreenModel => ({
    compose: session
      ? composeModel(session, {
          accounts: options.accounts(),
          sizeLimit: sizeLimits.get(session.draft.accountId) ?? null,
          aiEnabled: options.settings().aiEnabled === true,
          templates,
        })
      : null,
    ...screen,
  });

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
      return open(draft, input.body.trim() ? { edited: true } : {});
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
    keepDraft,
    /** A file that could not be attached (a drop the shell refused): said in the editor. */
    showAttachError(text: string): void {
      if (!session) return;
      session.errorMessage = text;
      notify();
    },
    /**
     * Keeps what the editor holds at once (the page is hidden, the window closes): after any
     * save under way, the text changed since the last save (whose automatic save may not have
     * come yet, or failed). Answers once it is kept or refused.
     */
    async flushDraft(): Promise<void> {
      await saves(async () => undefined);
      await keepDraft();
    },
    /** For the failing-copy tests and the runners: one copy through the agent. */
    sendCopy: async (accountId: string, copy: ComposeDraft, taskId?: string): Promise<void> =>
      void (await sendCopy(accountId, copy, taskId ?? null)),
    /** The account's outbox changed: a waiting message that left it is told sent. */
    outboxChanged: outcomes.outboxChanged,
    /** The user abandoned an outbox entry: it never leaves, so it is never told sent. */
    forgetWaitingSend: outcomes.forgetWaiting,
    afterSent,
  };
}

export type ComposeController = ReturnType<typeof createComposeController>;
