// The reading pane's organising actions: pin, mute, VIP, tags, the screener
// and the sender's category, follow-up dates and completion of Exchange flags,
// the focused inbox, sweeping a sender's messages, cleaning up or printing the
// conversation, and voting. Settings lists are written one after the other,
// each write reading the record again, so two quick clicks never lose one.

import { PageRefusal } from '../host/page-refusal.ts';
import type { SettingsRecord } from '@voldrane/contract/settings-record';
import {
  BUILT_IN_TAGS,
  normalizeCustomTags,
  type CustomTag,
} from '@voldrane/contract/tag-keywords';
import type { AgentClient } from '../host/agent-client.ts';
import {
  isVip,
  normalizeScreenerDecisions,
  normalizeVip,
  normalizeSender,
  senderCategory,
  setSenderCategory,
  setVip,
  type ScreenerDecision,
  type SenderCategory,
} from '../mail/sorting-lists.ts';
import { cleanupPlan, normalizeCleanupKeeps } from '../message-list/clean-up.ts';
import { emptyUndo, type UndoBatch } from '../message-list/undo.ts';
import type { MessageSummary } from '../message-list/summary.ts';
import type { MessagePlace } from './hooks.ts';
import {
  conversationIds,
  customFlagDates,
  FLAG_DUE_PRESETS,
  flagDueDay,
  flagReminderAt,
  idList,
  screenerDecide,
  sweepTargets,
  toggleMuted,
  togglePinned,
  type FlagDuePreset,
  type ListedMessage,
} from './organise.ts';
import { readMessage, type ReadingMessage } from './reading-message.ts';

type Json = Record<string, unknown>;

export const DUE_INVALID = 'Échéance invalide : choisissez un jour.';
export const TRASH_MISSING = 'Corbeille introuvable.';

export interface OrganiseState {
  /** Exchange and EWS accounts carry flag dates, completion and the focused inbox. */
  exchange: boolean;
  pinned: boolean;
  muted: boolean;
  vip: boolean;
  knownTags: CustomTag[];
  flagDue: string | null;
  flagComplete: boolean;
  inboxFocus: 'focused' | 'other' | null;
  /** The custom due-date form is open. */
  dueForm: boolean;
  /** The screener's decision on the sender; null while the screener does not apply here. */
  screener: ScreenerDecision | 'undecided' | null;
  category: SenderCategory | null;
  /** Sweep: how many listed messages share the sender and folder, the question, the outcome. */
  sweep: { count: number; asking: boolean; done: boolean };
  cleanUp: 'nothing' | 'done' | 'error' | null;
  focusOutcome: 'focused' | 'other' | 'error' | 'unavailable' | null;
  /** The option voted from this pane, while the page runs. */
  voted: string | null;
}

const section = (settings: SettingsRecord | Json, name: string): Json =>
  ((settings as Json)[name] as Json | undefined) ?? {};

/** The organising state of a message as it opens. */
export function readOrganise(input: {
  settings: SettingsRecord;
  message: ReadingMessage;
  place: MessagePlace;
  exchange: boolean;
  conversation: readonly ListedMessage[];
  listed: readonly ListedMessage[];
  inboxPath: string | null;
}): OrganiseState {
  const { settings, message } = input;
  const sorting = section(settings, 'sorting');
  const pinned = idList(sorting.pinnedMessages);
  const muted = idList(section(settings, 'conversations').muted);
  const summaries = conversationSummaries(input.conversation, message);
  const own = input.conversation.find((m) => m.place.messageId === input.place.messageId)?.summary;
  const pinIds = conversationIds(summaries, false);
  const muteIds = conversationIds(summaries, true);
  const decisions = normalizeScreenerDecisions(sorting.screenerDecisions);
  const sender = normalizeSender(message.from);
  const screenerApplies =
    sorting.screener === true && input.inboxPath !== null && message.folder === input.inboxPath;
  const count = sweepTargets(input.listed, {
    place: input.place,
    folder: message.folder,
    from: message.from,
  }).length;
  return {
    exchange: input.exchange,
    pinned: pinIds.length > 0 && pinIds.every((id) => pinned.includes(id)),
    muted: muteIds.length > 0 && muteIds.every((id) => muted.includes(id)),
    vip: sender.includes('@') && isVip(normalizeVip(sorting.vipSenders), sender),
    knownTags: [...BUILT_IN_TAGS, ...normalizeCustomTags(section(settings, 'tags').custom)],
    flagDue: own?.flagDue ?? null,
    flagComplete: own?.flagComplete === true,
    inboxFocus: own?.inboxFocus ?? null,
    dueForm: false,
    screener: screenerApplies ? (decisions[sender] ?? 'undecided') : null,
    category: senderCategory(
      (sorting.senderCategories ?? {}) as Record<string, SenderCategory>,
      sender,
    ),
    sweep: { count, asking: false, done: false },
    cleanUp: null,
    focusOutcome: null,
    voted: null,
  };
}

/** The conversation's summaries, or the open message alone when the list has none. */
function conversationSummaries(
  conversation: readonly ListedMessage[],
  message: ReadingMessage,
): MessageSummary[] {
  if (conversation.length) return conversation.map((m) => m.summary);
  return [
    {
      id: message.id,
      ...(message.messageId ? { messageId: message.messageId } : {}),
      ...(message.inReplyTo ? { inReplyTo: message.inReplyTo } : {}),
      references: message.references,
    },
  ];
}

export interface OrganiseContext {
  agent: AgentClient;
  settings: {
    getSettings(): Promise<SettingsRecord>;
    updateSettings(partial: Record<string, unknown>): Promise<SettingsRecord>;
  };
  /** The open message, its place and row, and its organising state. */
  current(): {
    rowId: string;
    place: MessagePlace;
    message: ReadingMessage;
    organise: OrganiseState;
    folders: readonly { path: string; specialUse: string | null }[];
  } | null;
  setOrganise(change: Partial<OrganiseState>): void;
  setMessage(change: Partial<ReadingMessage>): void;
  run(key: string, work: (mine: number) => Promise<void>): Promise<void>;
  /** Throws the refusal every send meets, when there is one. */
  refuseUnsendable(): Promise<void>;
  forThis(mine: number): boolean;
  /** The listed messages of the open row's conversation. */
  conversation(): ListedMessage[];
  /** Every message the list holds. */
  listed(): ListedMessage[];
  /** A settings list changed: the list recomputes its rows. */
  onListChanged?(): void;
  /** Messages left the folder or changed: the list reloads. */
  onRemoved?(place: MessagePlace): void;
  /** Moves the list's undo can take back (a sweep, a conversation clean-up). */
  onUndoable?(batch: UndoBatch): void;
  printDocument?(html: string): void;
  /** A print page for the conversation's messages, in the pane's view mode. */
  printPage(messages: ReadingMessage[]): string;
  now(): Date;
}

/** Moved messages, found again later by their Message-ID (those without one cannot be). */
function recordMoves(batch: UndoBatch, moved: readonly ListedMessage[], to: string): void {
  for (const m of moved)
    if (m.summary.messageId && m.summary.folder)
      batch.moves.push({
        accountId: m.place.accountId,
        messageId: m.summary.messageId,
        from: m.summary.folder,
        to,
      });
}

export interface ActionElement {
  getAttribute(name: string): string | null;
  getFormFieldValue?(name: string): string | boolean | null;
}

export function organiseActions(
  ctx: OrganiseContext,
): Record<string, (e: ActionElement) => void | Promise<void>> {
  // One settings write at a time, each on the record as it then stands.
  let queue: Promise<unknown> = Promise.resolve();
  const writeSettings = (make: (settings: SettingsRecord) => Json | null): Promise<void> => {
    const next = queue.then(async () => {
      const partial = make(await ctx.settings.getSettings());
      if (partial) await ctx.settings.updateSettings(partial);
    });
    queue = next.catch(() => undefined);
    return next;
  };
  const open = () => ctx.current()!;
  const summaries = (): MessageSummary[] =>
    conversationSummaries(ctx.conversation(), open().message);
  const sender = () => normalizeSender(open().message.from);

  /** The open message and the flagged messages of its conversation, once each. */
  const flagTargets = (): MessagePlace[] => {
    const here = open().place;
    const others = ctx
      .conversation()
      .filter((m) => m.summary.flagged || m.summary.flagComplete)
      .map((m) => m.place)
      .filter((p) => p.messageId !== here.messageId || p.accountId !== here.accountId);
    return [here, ...others];
  };
  const setFlags = async (targets: readonly MessagePlace[], flags: Json): Promise<void> => {
    for (const target of targets) await ctx.agent.setMessageFlags({ ...target, flags });
  };

  const applyDue = async (mine: number, dates: Json): Promise<void> => {
    await setFlags(flagTargets(), { flagged: true, ...dates });
    if (!ctx.forThis(mine)) return;
    ctx.setMessage({ flagged: true });
    ctx.setOrganise({ flagDue: String(dates.flagDue), flagComplete: false, dueForm: false });
    ctx.onRemoved?.(open().place);
  };

  const moveFocus = async (
    mine: number,
    targets: readonly MessagePlace[],
    focus: 'focused' | 'other',
  ): Promise<void> => {
    try {
      await setFlags(targets, { inboxFocus: focus });
    } catch (error) {
      if (ctx.forThis(mine)) ctx.setOrganise({ focusOutcome: 'error' });
      throw error;
    }
    if (!ctx.forThis(mine)) return;
    ctx.setOrganise({ inboxFocus: focus, focusOutcome: focus });
    ctx.onRemoved?.(open().place);
  };

  return {
    'message.togglePin': () =>
      ctx.run('pin', async (mine) => {
        const ids = conversationIds(summaries(), false);
        let on = false;
        await writeSettings((settings) => {
          const sorting = section(settings, 'sorting');
          const next = togglePinned(idList(sorting.pinnedMessages), ids);
          on = next.on;
          return { sorting: { pinnedMessages: next.list } };
        });
        if (ctx.forThis(mine)) ctx.setOrganise({ pinned: on });
        ctx.onListChanged?.();
      }),
    'message.toggleMute': () =>
      ctx.run('mute', async (mine) => {
        const ids = conversationIds(summaries(), true);
        let on = false;
        await writeSettings((settings) => {
          const next = toggleMuted(idList(section(settings, 'conversations').muted), ids);
          on = next.on;
          return { conversations: { muted: next.list } };
        });
        if (on) {
          // A muted conversation is read: its unread messages are marked so.
          const unread = ctx.conversation().filter((m) => m.summary.seen === false);
          for (const m of unread)
            await ctx.agent.setMessageFlags({ ...m.place, flags: { seen: true } });
          if (ctx.forThis(mine) && !open().message.seen) {
            await ctx.agent.setMessageFlags({ ...open().place, flags: { seen: true } });
            ctx.setMessage({ seen: true });
          }
        }
        if (ctx.forThis(mine)) ctx.setOrganise({ muted: on });
        ctx.onListChanged?.();
      }),
    'message.toggleVip': () =>
      ctx.run('vip', async (mine) => {
        const address = sender();
        const on = !open().organise.vip;
        await writeSettings((settings) => ({
          sorting: {
            vipSenders: setVip(normalizeVip(section(settings, 'sorting').vipSenders), address, on),
          },
        }));
        if (ctx.forThis(mine)) ctx.setOrganise({ vip: on });
        ctx.onListChanged?.();
      }),
    'message.toggleTag': (e) =>
      ctx.run('tags', async (mine) => {
        const tag = e.getAttribute('data-tag') ?? '';
        if (!open().organise.knownTags.some((t) => t.keyword === tag)) return;
        const tags = open().message.tags;
        const on = !tags.includes(tag);
        await ctx.agent.setMessageFlags({ ...open().place, flags: { tags: { [tag]: on } } });
        if (!ctx.forThis(mine)) return;
        ctx.setMessage({ tags: on ? [...tags, tag] : tags.filter((t) => t !== tag) });
        ctx.onRemoved?.(open().place);
      }),
    'message.clearTags': () =>
      ctx.run('tags', async (mine) => {
        const tags = open().message.tags;
        if (!tags.length) return;
        await ctx.agent.setMessageFlags({
          ...open().place,
          flags: { tags: Object.fromEntries(tags.map((t) => [t, false])) },
        });
        if (!ctx.forThis(mine)) return;
        ctx.setMessage({ tags: [] });
        ctx.onRemoved?.(open().place);
      }),
    'message.setFlagDue': (e) =>
      ctx.run('flagDue', async (mine) => {
        const preset = e.getAttribute('data-preset') as FlagDuePreset;
        if (!open().organise.exchange || !FLAG_DUE_PRESETS.includes(preset)) return;
        const settings = await ctx.settings.getSettings();
        const now = ctx.now();
        const day = flagDueDay(preset, now, section(settings, 'calendar'));
        const reminder = flagReminderAt(
          day,
          section(settings, 'notifications').flagDueReminderMinutes,
          now,
        );
        await applyDue(mine, { flagDue: day, ...(reminder ? { flagReminder: reminder } : {}) });
      }),
    'message.flagDueForm': () => ctx.setOrganise({ dueForm: !open().organise.dueForm }),
    'message.setFlagDueDate': (e) =>
      ctx.run('flagDue', async (mine) => {
        if (!open().organise.exchange) return;
        const field = (name: string) => {
          const v = e.getFormFieldValue?.(name);
          return typeof v === 'string' ? v : '';
        };
        const dates = customFlagDates(
          {
            due: field('flagDueDate'),
            start: field('flagStartDate'),
            reminder: field('flagReminder'),
          },
          ctx.now(),
        );
        if (!dates) throw new PageRefusal('dueInvalid', DUE_INVALID);
        await applyDue(mine, dates);
      }),
    'message.toggleFlagComplete': () =>
      ctx.run('flagComplete', async (mine) => {
        if (!open().organise.exchange) return;
        const targets = flagTargets();
        const everyComplete =
          open().organise.flagComplete &&
          ctx
            .conversation()
            .filter((m) => m.summary.flagged || m.summary.flagComplete)
            .every((m) => m.summary.flagComplete);
        await setFlags(targets, { flagComplete: !everyComplete });
        if (!ctx.forThis(mine)) return;
        ctx.setOrganise({ flagComplete: !everyComplete });
        if (!everyComplete) ctx.setMessage({ flagged: false });
        ctx.onRemoved?.(open().place);
      }),
    'message.toggleInboxFocus': () =>
      ctx.run('focus', async (mine) => {
        if (!open().organise.exchange) return ctx.setOrganise({ focusOutcome: 'unavailable' });
        const focus = open().organise.inboxFocus === 'other' ? 'focused' : 'other';
        const targets = ctx.conversation().map((m) => m.place);
        await moveFocus(mine, targets.length ? targets : [open().place], focus);
      }),
    'message.alwaysInboxFocus': () =>
      ctx.run('focus', async (mine) => {
        if (!open().organise.exchange) return ctx.setOrganise({ focusOutcome: 'unavailable' });
        const focus = open().organise.inboxFocus === 'other' ? 'focused' : 'other';
        const address = sender();
        let answer: { applied: boolean };
        try {
          answer = await ctx.agent.setInboxFocusOverride({
            accountId: open().place.accountId,
            sender: address,
            focus,
          });
        } catch (error) {
          if (ctx.forThis(mine)) ctx.setOrganise({ focusOutcome: 'error' });
          throw error;
        }
        if (!answer?.applied) {
          if (ctx.forThis(mine)) ctx.setOrganise({ focusOutcome: 'unavailable' });
          return;
        }
        const fromSender = ctx
          .listed()
          .filter(
            (m) =>
              m.place.accountId === open().place.accountId &&
              normalizeSender(m.summary.from ?? '') === address,
          )
          .map((m) => m.place);
        await moveFocus(mine, fromSender.length ? fromSender : [open().place], focus);
      }),
    'message.screenerDecide': (e) =>
      ctx.run('screener', async (mine) => {
        const decision = e.getAttribute('data-destination') ?? '';
        const address = sender();
        await writeSettings((settings) => {
          const sorting = section(settings, 'sorting');
          const next = screenerDecide(
            normalizeScreenerDecisions(sorting.screenerDecisions),
            (sorting.senderCategories ?? {}) as Record<string, SenderCategory>,
            address,
            decision,
          );
          return {
            sorting: {
              screenerDecisions: next.decisions,
              ...(next.categories ? { senderCategories: next.categories } : {}),
            },
          };
        });
        if (ctx.forThis(mine)) {
          const implied =
            decision === 'feed' ? 'newsletters' : decision === 'paperTrail' ? 'transactions' : null;
          ctx.setOrganise({
            screener: decision as ScreenerDecision,
            ...(implied ? { category: implied } : {}),
          });
        }
        ctx.onListChanged?.();
      }),
    'message.setSenderCategory': (e) =>
      ctx.run('category', async (mine) => {
        const category = e.getAttribute('data-category') || null;
        const address = sender();
        await writeSettings((settings) => ({
          sorting: {
            senderCategories: setSenderCategory(
              (section(settings, 'sorting').senderCategories ?? {}) as Record<
                string,
                SenderCategory
              >,
              address,
              category,
            ),
          },
        }));
        if (ctx.forThis(mine)) ctx.setOrganise({ category: category as SenderCategory | null });
        ctx.onListChanged?.();
      }),
    'message.sweep': () => {
      const count = sweepTargets(ctx.listed(), {
        place: open().place,
        folder: open().message.folder,
        from: open().message.from,
      }).length;
      ctx.setOrganise({ sweep: { count, asking: count > 1, done: false } });
    },
    'message.cancelSweep': () =>
      ctx.setOrganise({ sweep: { ...open().organise.sweep, asking: false } }),
    'message.confirmSweep': () =>
      ctx.run('sweep', async (mine) => {
        const here = open();
        const trash = here.folders.find((f) => f.specialUse === 'trash')?.path;
        if (!trash) throw new PageRefusal('trashMissing', TRASH_MISSING);
        const targets = sweepTargets(ctx.listed(), {
          place: here.place,
          folder: here.message.folder,
          from: here.message.from,
        });
        // One batch per account: the agent moves them together.
        const byAccount = new Map<string, string[]>();
        for (const t of targets)
          byAccount.set(t.place.accountId, [
            ...(byAccount.get(t.place.accountId) ?? []),
            t.place.messageId,
          ]);
        const batch = emptyUndo('trash');
        try {
          for (const [accountId, messageIds] of byAccount) {
            await ctx.agent.moveMessages({ accountId, messageIds, destFolder: trash });
            recordMoves(
              batch,
              targets.filter((t) => t.place.accountId === accountId),
              trash,
            );
          }
        } finally {
          // What did move can be taken back, even when a later account refused.
          ctx.onUndoable?.(batch);
        }
        if (ctx.forThis(mine))
          ctx.setOrganise({ sweep: { count: targets.length, asking: false, done: true } });
        ctx.onRemoved?.(here.place);
      }),
    'message.cleanUpConversation': () =>
      ctx.run('cleanUp', async (mine) => {
        const here = open();
        const conversation = ctx.conversation();
        const settings = await ctx.settings.getSettings();
        const conversations = section(settings, 'conversations');
        const toArchive = conversations.cleanupDestination === 'archive';
        const dest = here.folders.find(
          (f) => f.specialUse === (toArchive ? 'archive' : 'trash'),
        )?.path;
        if (!dest) throw new Error(toArchive ? 'Archives introuvables.' : 'Corbeille introuvable.');
        const byId = new Map(conversation.map((m) => [m.summary.id, m]));
        const ids = await cleanupPlan(
          conversation.map((m) => m.summary),
          normalizeCleanupKeeps(conversations.cleanupKeeps),
          new Set(idList(section(settings, 'sorting').pinnedMessages)),
          async (m) => {
            const place = byId.get(m.id)!.place;
            return ((await ctx.agent.getMessage(place)) ?? {}) as {
              text?: string | null;
              html?: string | null;
            };
          },
        );
        const removed = ids
          .map((id) => byId.get(id)!)
          .filter((m) => m && m.summary.folder !== dest);
        if (!removed.length) {
          if (ctx.forThis(mine)) ctx.setOrganise({ cleanUp: 'nothing' });
          return;
        }
        const batch = emptyUndo(toArchive ? 'archive' : 'trash');
        try {
          for (const m of removed) {
            await ctx.agent.moveMessage({ ...m.place, destFolder: dest });
            recordMoves(batch, [m], dest);
          }
        } catch (error) {
          ctx.onUndoable?.(batch);
          if (ctx.forThis(mine)) ctx.setOrganise({ cleanUp: 'error' });
          ctx.onRemoved?.(here.place);
          throw error;
        }
        ctx.onUndoable?.(batch);
        if (ctx.forThis(mine)) ctx.setOrganise({ cleanUp: 'done' });
        ctx.onRemoved?.(here.place);
      }),
    'message.printConversation': () =>
      ctx.run('print', async (mine) => {
        if (!ctx.printDocument) return;
        const conversation = ctx.conversation();
        const places = conversation.length ? conversation.map((m) => m.place) : [open().place];
        const messages = (await Promise.all(places.map((p) => ctx.agent.getMessage(p)))).map(
          readMessage,
        );
        if (ctx.forThis(mine)) ctx.printDocument(ctx.printPage(messages));
      }),
    'message.vote': (e) =>
      ctx.run('vote', async (mine) => {
        const here = open();
        const index = Number(e.getAttribute('data-vote-index'));
        const option = here.message.voting?.options[index];
        if (option === undefined) return;
        await ctx.refuseUnsendable();
        const references = [...here.message.references];
        if (here.message.messageId) references.push(here.message.messageId);
        await ctx.agent.sendMessage({
          accountId: here.place.accountId,
          message: {
            to: [here.message.replyTo[0] ?? here.message.from],
            subject: `${option}: ${here.message.subject}`,
            text: '',
            votingResponse: option,
            ...(here.message.messageId ? { inReplyTo: here.message.messageId } : {}),
            ...(references.length ? { references } : {}),
          },
        });
        if (ctx.forThis(mine)) ctx.setOrganise({ voted: option });
      }),
  };
}
