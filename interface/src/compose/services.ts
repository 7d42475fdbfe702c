// The composer and its runners built once over the agent: the send runner
// sends through the composer's copies, the snooze and follow-up runners read
// the mailbox through the agent, and the entry points bind them together.

import type { AgentClient } from '../host/agent-client.ts';
import { text as mailText, type MailLocale } from '../mail/texts.ts';
import type { ComposeAccount } from './accounts.ts';
import { agentRecentMessages, agentSnoozeMailbox } from './agent-mailbox.ts';
import {
  createComposeController,
  type ComposeController,
  type ComposeSettings,
} from './controller.ts';
import { composeEntryPoints } from './entry-points.ts';
import { createFlagReminderWatcher, type FlagReminder } from './flag-reminders.ts';
import { createFollowUpReminders, type FollowUpTask } from './follow-up.ts';
import { createScheduledSendRunner } from './scheduled-send.ts';
import { wireAttachments } from './sending.ts';
import { createSnoozeRunner } from './snooze.ts';
import { agentTaskStore, draftsService } from './tasks.ts';

export interface ComposeServiceOptions {
  agent: AgentClient;
  accounts(): ComposeAccount[];
  shownAccountId(): string | null;
  settings(): ComposeSettings;
  locale(): MailLocale;
  onFollowUpsDue?(tasks: FollowUpTask[]): void;
  /** Flag reminders of Exchange accounts: announced, and the panel's list when it changes. */
  onFlagRemindersDue?(reminders: FlagReminder[]): void;
  onFlagRemindersPending?(reminders: FlagReminder[]): void;
  /** Calls `changed` whenever the mail changes: flag reminders are read again then. */
  watchMail?(changed: () => void): () => void;
  /** Where each account's last announced reminder time is kept (the settings). */
  notifiedUntil?: {
    get(accountId: string): string | null;
    set(accountId: string, iso: string): Promise<void>;
  };
}

export function createComposeServices(options: ComposeServiceOptions) {
  const { agent } = options;
  const store = agentTaskStore(agent);
  let controller: ComposeController | null = null;
  // The editor's own catalogue reading, for the failures the runners keep.
  const t = (key: string, params?: Record<string, string>): string =>
    mailText(options.locale(), key, params);
  const runner = createScheduledSendRunner({
    store,
    t,
    requireAccount(accountId) {
      if (!options.accounts().some((a) => a.id === accountId))
        throw new Error(`Compte inconnu : ${accountId}`);
    },
    sendCopy: (accountId, copy, taskId) => controller!.sendCopy(accountId, copy, taskId),
    encode: (draft) => wireAttachments(draft.attachments),
    async onSent(task) {
      const archive = task.payload.archive
        ? { accountId: task.payload.accountId, messageId: task.payload.archive.messageId }
        : null;
      await controller!.afterSent(archive, null);
    },
  });
  controller = createComposeController({
    agent,
    drafts: draftsService(agent),
    runner,
    accounts: options.accounts,
    shownAccountId: options.shownAccountId,
    settings: options.settings,
    locale: options.locale,
  });
  const followUps = createFollowUpReminders({
    store,
    listMessages: agentRecentMessages(agent),
    ...(options.onFollowUpsDue ? { onDue: options.onFollowUpsDue } : {}),
  });
  const snooze = createSnoozeRunner({ store, mailbox: agentSnoozeMailbox(agent), t });
  const notified = new Map<string, string>();
  const flagReminders = createFlagReminderWatcher({
    exchangeAccounts: () =>
      options
        .accounts()
        .filter((a) => a.exchange)
        .map((a) => a.id),
    listFlaggedMessages: (accountId) =>
      agent.searchMessages({ accountId, criteria: { flagged: true }, limit: 500 }),
    getNotifiedUntil: (id) => options.notifiedUntil?.get(id) ?? notified.get(id) ?? null,
    async setNotifiedUntil(id, iso) {
      notified.set(id, iso);
      await options.notifiedUntil?.set(id, iso).catch(() => undefined);
    },
    ...(options.onFlagRemindersDue ? { onDue: options.onFlagRemindersDue } : {}),
    ...(options.onFlagRemindersPending ? { onPending: options.onFlagRemindersPending } : {}),
    ...(options.watchMail ? { watchMail: options.watchMail } : {}),
  });
  const folderOf = async (accountId: string, use: string): Promise<string | null> =>
    (await agent.listFolders({ accountId })).find((f) => f.specialUse === use)?.path ?? null;
  const entryPoints = composeEntryPoints({
    controller,
    snooze,
    followUps,
    async replyFolders(accountId) {
      const inbox = (await folderOf(accountId, 'inbox').catch(() => null)) ?? 'INBOX';
      const sent = await folderOf(accountId, 'sent').catch(() => null);
      return sent ? [inbox, sent] : [inbox];
    },
  });
  return {
    controller,
    runner,
    followUps,
    snooze,
    flagReminders,
    entryPoints,
    /** Starts the runners; returns the stop function. */
    start(): () => void {
      const stops = [runner.start(), followUps.start(), snooze.start(), flagReminders.start()];
      return () => {
        for (const stop of stops) stop();
      };
    },
  };
}

export type ComposeServices = ReturnType<typeof createComposeServices>;
