// The notifications page (sound, preview, pause, the flag due reminder) and
// the read receipts page.

import type { GeneralServices } from './general-services.ts';
import { isPaused, pauseUntil, type PauseChoice } from './notifications.ts';
import { button, checkbox, form, input, note } from './page-markup.ts';
import {
  textField,
  ticked,
  type FormFields,
  type Json,
  type SettingsPage,
} from './settings-page.ts';

/** "HH:MM" as minutes after midnight; null when unreadable. */
export function minutesOfTime(text: string): number | null {
  const match = /^(\d{1,2}):(\d{2})$/.exec(text.trim());
  if (!match) return null;
  const hours = Number(match[1]);
  const minutes = Number(match[2]);
  return hours < 24 && minutes < 60 ? hours * 60 + minutes : null;
}

export const timeOfMinutes = (minutes: number): string =>
  `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;

export function notificationsPatch(fields: FormFields): Json {
  const patch: Json = {};
  for (const name of ['enabled', 'playSound', 'showPreview', 'vipOnly', 'unreadBadge'])
    patch[name] = ticked(fields, name);
  if (!ticked(fields, 'flagDueReminder')) patch.flagDueReminderMinutes = undefined;
  else {
    const minutes = minutesOfTime(textField(fields, 'flagDueReminderTime'));
    if (minutes !== null) patch.flagDueReminderMinutes = minutes;
  }
  return { notifications: patch };
}

export const notificationsPage: SettingsPage<GeneralServices> = {
  id: 'notifications',
  render(v) {
    const n = v.section('notifications');
    const reminder = typeof n.flagDueReminderMinutes === 'number' ? n.flagDueReminderMinutes : null;
    const paused = isPaused(n.pausedUntil, v.services.now?.() ?? new Date());
    const when = paused
      ? new Intl.DateTimeFormat(v.locale, { dateStyle: 'medium', timeStyle: 'short' }).format(
          new Date(String(n.pausedUntil)),
        )
      : '';
    return (
      form(
        'settings.notifications',
        checkbox('enabled', n.enabled !== false, v.t('settings.notifications.enabled')) +
          checkbox('playSound', n.playSound !== false, v.t('settings.notifications.playSound')) +
          checkbox(
            'showPreview',
            n.showPreview !== false,
            v.t('settings.notifications.showPreview'),
          ) +
          checkbox('vipOnly', n.vipOnly === true, v.t('settings.notifications.vipOnly')) +
          checkbox(
            'unreadBadge',
            n.unreadBadge !== false,
            v.t('settings.notifications.unreadBadge'),
          ) +
          checkbox(
            'flagDueReminder',
            reminder !== null,
            v.t('settings.notifications.flagDueReminder'),
          ) +
          input(
            'flagDueReminderTime',
            v.t('settings.notifications.flagDueReminderTime'),
            timeOfMinutes(reminder ?? 8 * 60),
            ' type="time"',
          ),
        v.t('settings.save'),
      ) +
      `<div class="settings-row" data-role="notifications-pause">` +
      (paused
        ? note(v.t('settings.notifications.pause.until', { when })) +
          button('settings.notifications.resume', v.t('settings.notifications.resume'))
        : (['oneHour', 'twoHours', 'tomorrow'] as const)
            .map((p) =>
              button(
                'settings.notifications.pause',
                v.t(`settings.notifications.pause.${p}`),
                ` data-preset="${p}"`,
              ),
            )
            .join('')) +
      `</div>`
    );
  },
  forms: {
    'settings.notifications': (fields, page) =>
      page.save('notifications', notificationsPatch(fields)),
  },
  actions: {
    'settings.notifications.pause': (data, page) => {
      const preset = data('data-preset');
      if (preset !== 'oneHour' && preset !== 'twoHours' && preset !== 'tomorrow') return;
      return page.save('notifications', {
        notifications: { pausedUntil: pauseUntil(preset as PauseChoice, page.services.now?.()) },
      });
    },
    'settings.notifications.resume': (_data, page) =>
      page.save('notifications', { notifications: { pausedUntil: undefined } }),
  },
};

export const readReceiptsPage: SettingsPage<GeneralServices> = {
  id: 'readReceipts',
  render: (v) =>
    form(
      'settings.readReceipts',
      checkbox(
        'offerOnRequest',
        v.section('readReceipts').offerOnRequest === true,
        v.t('settings.readReceipts.offerOnRequest'),
      ),
      v.t('settings.save'),
    ),
  forms: {
    'settings.readReceipts': (fields, page) =>
      page.save('readReceipts', {
        readReceipts: { offerOnRequest: ticked(fields, 'offerOnRequest') },
      }),
  },
};
