// Due follow-ups and flag reminders as desktop notifications, following the
// notification settings: nothing when off or paused, the subject only when
// previews are on and one message is due, silent unless sounds are on.

import type { ReminderNotice } from '../agenda/reminders-watcher.ts';
import { isPaused, type NotificationSettings } from '../settings/notifications.ts';

export const FOLLOW_UP_TAG = 'voldrane-follow-up';
export const FLAG_REMINDER_TAG = 'voldrane-flag-reminder';

type T = (key: string, params?: Record<string, string | number>) => string;

/** The notice for some due reminders (their subjects), or null when none is shown. */
export function reminderNotice(
  kind: 'followUp' | 'flagReminder',
  subjects: readonly string[],
  settings: NotificationSettings,
  t: T,
  now: Date = new Date(),
): ReminderNotice | null {
  if (subjects.length === 0) return null;
  if (settings.enabled === false || isPaused(settings.pausedUntil, now)) return null;
  const one = subjects.length === 1 && settings.showPreview !== false ? subjects[0]!.trim() : '';
  return {
    title: t(
      kind === 'followUp' ? 'productivity.followUp.bannerTitle' : 'productivity.flagReminder.title',
    ),
    body: one || t(`productivity.${kind}.notificationBody`, { count: subjects.length }),
    tag: kind === 'followUp' ? FOLLOW_UP_TAG : FLAG_REMINDER_TAG,
    silent: settings.playSound === false,
  };
}
