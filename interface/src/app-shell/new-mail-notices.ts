// New mail announced on the desktop, as the notification settings, the VIP
// senders and the muted conversations say.

import type { AgentClient } from '../host/agent-client.ts';
import type { NewMailNotice, NotificationSettings } from '../settings/notifications.ts';
import type { SettingsService } from '../settings/service.ts';
import { createNewMailCollector, showDesktopNotice } from './new-mail.ts';

export function pageNewMail(
  win: Window,
  t: (key: string, params?: Record<string, string | number>) => string,
  agent: AgentClient | null,
  options: {
    settingsService: () => SettingsService;
    accounts: () => { records: unknown };
  },
  /** What a click on a notice opens. */
  openNotified: (notice: NewMailNotice) => void,
): ReturnType<typeof createNewMailCollector> {
  return createNewMailCollector({
    show: (notice) => showDesktopNotice(win, notice, t, openNotified),
    settings: async () => {
      const settings = (await options.settingsService().getSettings()) as Record<
        string,
        Record<string, unknown> | undefined
      >;
      const vips = settings.sorting?.vipSenders;
      const muted = settings.conversations?.muted;
      return {
        notifications: (settings.notifications ?? {}) as NotificationSettings,
        vips: Array.isArray(vips) ? vips.filter((v): v is string => typeof v === 'string') : [],
        muted: Array.isArray(muted) ? muted.filter((v): v is string => typeof v === 'string') : [],
      };
    },
    ...(agent
      ? {
          markRead: (accountId: string, messageId: string) =>
            agent.setMessageFlags({ accountId, messageId, flags: { seen: true } }),
        }
      : {}),
    accountName: (id) => {
      const records = options.accounts().records;
      const found = (Array.isArray(records) ? records : []).find(
        (r: { account?: { id?: string } }) => r?.account?.id === id,
      ) as { account?: { displayName?: string; email?: string } } | undefined;
      return found?.account?.displayName || found?.account?.email || id;
    },
  });
}
