// The settings as the page applies them: appearance, language and the beta
// item of the status footer, read through the settings service (kept by the
// agent, in memory without it), and the notifications-paused line with the
// presets that end later than the pause.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { betaStatusItem, type StatusBar } from '@voldrane/ui-socle/status-bar';
import { isLanguageCode } from '../i18n/languages.ts';
import { isPaused, pauseUntil, type PauseChoice } from '../settings/notifications.ts';
import {
  createSettingsService,
  memorySettingsStore,
  type SettingsService,
} from '../settings/service.ts';
import { applyAppearance } from '../theme/appearance.ts';
import { section, type Json, type MountContext } from '../host/mount-context.ts';
import type { PageSettings } from '../settings/page-settings.ts';

export function mountSettings(
  context: MountContext,
  statusBar: StatusBar,
  pauseLine: HTMLElement,
): PageSettings {
  const { doc, agent, locale, t, socleT } = context;
  const root = doc.documentElement;
  const service: SettingsService = createSettingsService({
    settingsStore: agent
      ? { load: () => agent.getSettings({}), save: (settings) => agent.saveSettings({ settings }) }
      : memorySettingsStore(),
  });
  let settings: Json | null = null;
  let channel: string | null = null;
  locale.subscribe(() => statusBar.setItem('beta', betaStatusItem(channel, socleT)));
  const applied = new Set<(settings: Json) => void>();
  const settingsChanged = (): void => {
    if (settings) for (const listener of [...applied]) listener(settings);
    applyAppearance(root, section(settings, 'appearance'));
    const code = section(settings, 'language').locale;
    if (isLanguageCode(code) && code !== locale.getLocale()) void locale.setLocale(code);
    const stored = section(settings, 'updates').channel;
    channel = typeof stored === 'string' ? stored : null;
    statusBar.setItem('beta', betaStatusItem(channel, socleT));
    renderPause();
  };
  const load = async (): Promise<void> => {
    try {
      settings = (await service.getSettings()) as Json;
    } catch {
      return;
    }
    settingsChanged();
  };
  const change = async (partial: Json): Promise<void> => {
    try {
      settings = (await service.updateSettings(partial)) as Json;
      settingsChanged();
    } catch {
      // The line keeps its state; the next load tells the truth.
    }
  };

  let pauseTimer: ReturnType<typeof setTimeout> | undefined;
  const renderPause = (): void => {
    clearTimeout(pauseTimer);
    const until = section(settings, 'notifications').pausedUntil;
    if (!isPaused(until)) {
      pauseLine.innerHTML = '';
      pauseLine.hidden = true;
      return;
    }
    const end = Date.parse(until as string);
    const when = new Intl.DateTimeFormat(locale.getLocale(), {
      dateStyle: 'medium',
      timeStyle: 'short',
    }).format(new Date(end));
    const presets = (['oneHour', 'twoHours', 'tomorrow'] as const).filter(
      (preset) => Date.parse(pauseUntil(preset)) > end,
    );
    pauseLine.innerHTML =
      `<span>${escapeHtml(t('settings.notifications.pause.until', { when }))}</span>` +
      presets
        .map(
          (preset) =>
            `<button type="button" data-action="notifications-pause" data-preset="${preset}">` +
            `${escapeHtml(t(`settings.notifications.pause.${preset}`))}</button>`,
        )
        .join('') +
      `<button type="button" data-action="notifications-resume">${escapeHtml(t('settings.notifications.resume'))}</button>`;
    pauseLine.hidden = false;
    pauseTimer = setTimeout(renderPause, Math.min(end - Date.now() + 500, 2_147_483_647));
  };
  locale.subscribe(renderPause);
  pauseLine.addEventListener('click', (event) => {
    const button = (event.target as Element | null)?.closest?.('[data-action]');
    const action = button?.getAttribute('data-action');
    if (action === 'notifications-pause') {
      const preset = button!.getAttribute('data-preset') as PauseChoice;
      void change({ notifications: { pausedUntil: pauseUntil(preset) } });
    } else if (action === 'notifications-resume') {
      void change({ notifications: { pausedUntil: undefined } });
    }
  });

  const adopt = (next: Json): void => {
    settings = next;
    settingsChanged();
  };
  return {
    service,
    current: () => settings,
    load,
    change,
    adopt,
    onApplied: (listener) => void applied.add(listener),
  };
}
