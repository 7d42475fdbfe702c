// New-mail notices: each new unread message reported in an account's inbox
// is collected for 1,500 ms, then the batch goes to the notifier, which
// applies the notification settings (off, paused, VIPs only, previews) and
// shows one desktop notification tagged "<account>|INBOX". A message of a
// muted conversation is marked read instead of being announced.

import { referenceList } from '../message-list/summary.ts';
import {
  createNewMailNotifier,
  type NewMailNotice,
  type NewMessage,
  type NotificationSettings,
} from '../settings/notifications.ts';

export const NEW_MAIL_BATCH_MS = 1500;

export interface NewMailCollectorOptions {
  /** Shows a notice (the page's desktop notification). */
  show(notice: NewMailNotice): void | Promise<void>;
  settings(): Promise<{
    notifications: NotificationSettings;
    vips: readonly string[];
    /** The Message-IDs of the muted conversations. */
    muted?: readonly string[];
  }>;
  accountName(accountId: string): string;
  /** Marks a message of a muted conversation read (its agent id). */
  markRead?(accountId: string, messageId: string): Promise<unknown>;
  delayMs?: number;
}

export interface NewMailCollector {
  /** An inbox change as the agent reports it; only added unread messages count. */
  add(accountId: string, change: unknown): void;
  dispose(): void;
}

type Json = Record<string, unknown>;

interface Arrival extends NewMessage {
  id: string;
  /** The Message-ID, In-Reply-To and References of the message. */
  threadIds: string[];
}

function newUnread(change: unknown): Arrival | null {
  const c = (change ?? {}) as Json;
  if (c.type !== 'message-added') return null;
  const m = (c.message ?? {}) as Json;
  if (m.seen === true) return null;
  const from = m.from as Json | string | undefined;
  const sender =
    typeof from === 'string'
      ? from
      : typeof from?.name === 'string' && from.name
        ? from.name
        : typeof from?.address === 'string'
          ? from.address
          : '';
  const ids = [m.messageId, m.inReplyTo].filter((v): v is string => typeof v === 'string' && !!v);
  return {
    from: sender,
    subject: typeof m.subject === 'string' ? m.subject : '',
    id: typeof m.id === 'string' ? m.id : '',
    threadIds: [
      ...ids,
      ...referenceList(
        typeof m.references === 'string' || Array.isArray(m.references)
          ? (m.references as string | string[])
          : undefined,
      ),
    ],
  };
}

export function createNewMailCollector(options: NewMailCollectorOptions): NewMailCollector {
  const notifier = createNewMailNotifier({ notifyNewMail: (notice) => options.show(notice) });
  const batches = new Map<string, { messages: Arrival[]; timer: ReturnType<typeof setTimeout> }>();
  const flush = async (accountId: string): Promise<void> => {
    const batch = batches.get(accountId);
    batches.delete(accountId);
    if (!batch || batch.messages.length === 0) return;
    try {
      const { notifications, vips, muted = [] } = await options.settings();
      const mutedIds = new Set(muted);
      const heard: NewMessage[] = [];
      for (const m of batch.messages) {
        if (!m.threadIds.some((id) => mutedIds.has(id))) {
          heard.push({ from: m.from, subject: m.subject, ...(m.id ? { id: m.id } : {}) });
          continue;
        }
        if (m.id)
          void options.markRead?.(accountId, m.id).catch(() => {
            // Left unread: the list still shows it muted.
          });
      }
      if (heard.length === 0) return;
      await notifier.notify(
        { id: `${accountId}|INBOX`, name: options.accountName(accountId) },
        heard,
        notifications,
        vips,
      );
    } catch {
      // Settings unreadable: no notice rather than a wrong one.
    }
  };
  return {
    add(accountId, change) {
      const message = newUnread(change);
      if (!message) return;
      const batch = batches.get(accountId);
      if (batch) batch.messages.push(message);
      else
        batches.set(accountId, {
          messages: [message],
          timer: setTimeout(() => void flush(accountId), options.delayMs ?? NEW_MAIL_BATCH_MS),
        });
    },
    dispose() {
      for (const batch of batches.values()) clearTimeout(batch.timer);
      batches.clear();
    },
  };
}

/**
 * The desktop notification of a notice: one message shows its subject and sender, else a count.
 * A click on it brings the window forward and hands the notice to `open`.
 */
export function showDesktopNotice(
  win: Window,
  notice: NewMailNotice,
  t: (key: string, params?: Record<string, string | number>) => string,
  open?: (notice: NewMailNotice) => void,
): void {
  const Notice = (win as Window & { Notification?: typeof Notification }).Notification;
  if (!Notice) return;
  const show = (): void => {
    const title = notice.preview
      ? notice.preview.subject || t('inbox.noSubject')
      : t('notifications.newMail.titleMultiple', { count: notice.count });
    const body = notice.preview
      ? notice.preview.from
      : t('notifications.newMail.bodyMultiple', {
          account: notice.folderName,
          count: notice.count,
        });
    const shown = new Notice(title, { body, tag: notice.folderId, silent: notice.silent });
    shown.onclick = () => {
      win.focus();
      open?.(notice);
    };
  };
  // Permission is asked on first use.
  if (Notice.permission === 'granted') show();
  else if (Notice.permission === 'default')
    void Notice.requestPermission().then((answer) => {
      if (answer === 'granted') show();
    });
}
