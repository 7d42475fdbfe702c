// The general settings pages: appearance, language, keyboard, notifications,
// read receipts, archive, storage and backup, updates, and the AI assistant.
// Each form keeps only valid values: what is left out keeps its stored value.

import type { HubState } from '../assistant/hub-controller.ts';
import { COMMAND_TABLE } from '../commands/command-table.ts';
import { checkShortcut } from '../commands/catalogue.ts';
import { normaliseShortcut } from '../commands/shortcuts.ts';
import { LANGUAGES, isLanguageCode } from '../i18n/languages.ts';
import { archivePath } from '../mail/message-files.ts';
import type { UpdateController } from '../update/update-controller.ts';
import {
  BACKUP_FILE_TYPES,
  BACKUP_MAX_BYTES,
  SettingsBackupError,
  backupFileName,
  backupFileText,
  backupPassphraseProblem,
  exportSettings,
  restoreSettingsBackup,
} from './backup.ts';
import { isPaused, pauseUntil, type PauseChoice } from './notifications.ts';
import { button, checkbox, esc, fieldset, form, input, note, select } from './page-markup.ts';
import {
  TEXT_ZOOMS,
  readAutoAdvance,
  readDensity,
  readMarkAsRead,
  readMarkAsReadDelaySeconds,
  readOfflineRetentionDays,
  readPreviewLines,
  readTextZoom,
  readUpdateChannel,
} from './readers.ts';
import { isObject } from './record.ts';
import type { SettingsService } from './service.ts';
import {
  textField,
  ticked,
  type FormFields,
  type Json,
  type PageOps,
  type PageView,
  type SettingsPage,
} from './settings-page.ts';

/** What the general pages use beyond the settings service; each absent one hides its part. */
export interface GeneralServices {
  settings: SettingsService;
  cleanOfflineCache?(keepDays: number): Promise<{ messages: number; freedBytes: number }>;
  /** Saves bytes through the shell (or the browser's download). */
  saveFile?(name: string, bytes: Uint8Array): Promise<void>;
  /** One picked file, or null when cancelled. */
  pickFile?(accept: string): Promise<{ name: string; data: Uint8Array } | null>;
  updates?: UpdateController | null;
  /** The sentence about exits that refused to install, when any. */
  updateExitRefusal?(): string;
  /** The last beta diagnostics upload as the agent tells it ('sent', 'failed', 'not-signed-in'), or null. */
  betaUploadStatus?(): string | null;
  /** The desktop hub as the assistant panel sees it; absent without the agent and the shell. */
  hubState?(): HubState;
  secrets?: {
    setSecret(value: string): Promise<string>;
    deleteSecret(ref: string): Promise<unknown>;
  };
  /** The maker's assistant service sign-in; absent while the agent does not answer it. */
  aiSignIn?(): Promise<{ endpoint: string; configSecretRef: string }>;
  /** Tests the remote assistant: "ok" or a reason. */
  aiTest?(configSecretRef: string): Promise<string>;
  openFeedback?(): void;
  now?(): Date;
}

type View = PageView<GeneralServices>;
type Ops = PageOps<GeneralServices>;

const LOCKED_NOTE = 'settings.security.organization.locked';

const choiceOf = <V extends string | number>(
  fields: FormFields,
  name: string,
  choices: readonly V[],
): V | undefined => {
  const raw = textField(fields, name);
  return choices.find((c) => String(c) === raw);
};

// ------------------------------------------------------------ appearance

const THEMES = ['light', 'dark', 'system'] as const;
const DENSITIES = ['compact', 'comfortable', 'spacious'] as const;
const PANES = ['right', 'bottom'] as const;

export function appearancePatch(fields: FormFields): Json {
  const patch: Json = {
    senderImages: ticked(fields, 'senderImages'),
    darkMessageBodies: ticked(fields, 'darkMessageBodies'),
  };
  const theme = choiceOf(fields, 'theme', THEMES);
  if (theme) patch.theme = theme;
  const density = choiceOf(fields, 'density', DENSITIES);
  if (density) patch.density = density;
  const pane = choiceOf(fields, 'readingPane', PANES);
  if (pane) patch.readingPane = pane;
  const lines = choiceOf(fields, 'previewLines', [0, 1, 2]);
  if (lines !== undefined) patch.previewLines = lines;
  const zoom = choiceOf(fields, 'textZoom', TEXT_ZOOMS);
  if (zoom !== undefined) patch.textZoom = zoom;
  return { appearance: patch };
}

const appearance: SettingsPage<GeneralServices> = {
  id: 'appearance',
  render(v) {
    const a = v.section('appearance');
    const theme = THEMES.includes(a.theme as never) ? a.theme : 'system';
    return form(
      'settings.appearance',
      select('theme', v.t('settings.appearance.theme'), theme, [
        ['light', v.t('settings.appearance.theme.light')],
        ['dark', v.t('settings.appearance.theme.dark')],
        ['system', v.t('settings.appearance.theme.system')],
      ]) +
        select(
          'density',
          v.t('settings.appearance.density'),
          readDensity(a.density),
          DENSITIES.map((d) => [d, v.t(`settings.appearance.density.${d}`)] as const),
        ) +
        select(
          'readingPane',
          v.t('settings.appearance.readingPane'),
          a.readingPane === 'bottom' ? 'bottom' : 'right',
          PANES.map((p) => [p, v.t(`settings.appearance.readingPane.${p}`)] as const),
        ) +
        select(
          'previewLines',
          v.t('settings.appearance.previewLines'),
          readPreviewLines(a.previewLines),
          [0, 1, 2].map((n) => [n, v.t(`settings.appearance.previewLines.${n}`)] as const),
        ) +
        select(
          'textZoom',
          v.t('settings.appearance.textZoom'),
          readTextZoom(a.textZoom),
          TEXT_ZOOMS.map((z) => [z, `${z} %`] as const),
        ) +
        checkbox(
          'senderImages',
          a.senderImages !== false,
          v.t('settings.appearance.senderImages'),
        ) +
        checkbox(
          'darkMessageBodies',
          a.darkMessageBodies !== false,
          v.t('settings.appearance.darkMessageBodies'),
        ),
      v.t('settings.save'),
    );
  },
  forms: {
    'settings.appearance': (fields, page) => page.save('appearance', appearancePatch(fields)),
  },
};

// -------------------------------------------------------------- language

export function languagePatch(fields: FormFields): Json {
  const patch: Json = { spellCheck: ticked(fields, 'spellCheck') };
  const locale = textField(fields, 'locale');
  if (isLanguageCode(locale)) patch.locale = locale;
  const spelling = textField(fields, 'spellCheckLocale');
  if (spelling === '') patch.spellCheckLocale = undefined;
  else if (isLanguageCode(spelling)) patch.spellCheckLocale = spelling;
  return { language: patch };
}

const language: SettingsPage<GeneralServices> = {
  id: 'language',
  render(v) {
    const l = v.section('language');
    const spell = l.spellCheck !== false;
    const natives = LANGUAGES.map(([code, name]) => [code, name] as const);
    return form(
      'settings.language',
      select(
        'locale',
        v.t('settings.language.locale'),
        isLanguageCode(l.locale) ? l.locale : 'fr',
        natives,
      ) +
        checkbox('spellCheck', spell, v.t('settings.language.spellCheck')) +
        select(
          'spellCheckLocale',
          v.t('settings.language.spellCheckLocale'),
          isLanguageCode(l.spellCheckLocale) ? l.spellCheckLocale : '',
          [['', v.t('settings.language.spellCheckLocale.sameAsApp')], ...natives],
          { disabled: !spell },
        ),
      v.t('settings.save'),
    );
  },
  forms: {
    'settings.language': (fields, page) => page.save('language', languagePatch(fields)),
  },
};

// -------------------------------------------------------------- keyboard

/** Auto-advance and mark-as-read; null when nothing valid is left. */
export function keyboardPatch(fields: FormFields): Json | null {
  const keyboard: Json = {};
  const reading: Json = {};
  const advance = choiceOf(fields, 'autoAdvance', ['next', 'previous', 'off'] as const);
  if (advance) keyboard.autoAdvance = advance;
  const mark = choiceOf(fields, 'markAsRead', ['immediately', 'delay', 'never'] as const);
  if (mark) reading.markAsRead = mark;
  const delayText = textField(fields, 'markAsReadDelaySeconds').trim();
  const delay = /^\d+$/.test(delayText) ? Number(delayText) : NaN;
  if (Number.isInteger(delay) && delay >= 1 && delay <= 120) reading.markAsReadDelaySeconds = delay;
  const patch: Json = {};
  if (Object.keys(keyboard).length) patch.keyboard = keyboard;
  if (Object.keys(reading).length) patch.reading = reading;
  return Object.keys(patch).length ? patch : null;
}

/** The rows of the shortcut list: one per command that has its own shortcut. */
export const SHORTCUT_ROWS = COMMAND_TABLE.filter((row) => !row.shortcutOf);

export function shortcutOverrides(keyboard: Json): Record<string, string> {
  const overrides: Record<string, string> = {};
  if (isObject(keyboard.shortcuts))
    for (const [id, text] of Object.entries(keyboard.shortcuts))
      if (typeof text === 'string') overrides[id] = text;
  return overrides;
}

export type ShortcutOutcome =
  | { ok: true; shortcuts: Record<string, string> }
  | { ok: false; error: 'conflict' | 'reserved' | 'invalid' | 'unknown'; commandId?: string };

/**
 * The overrides after binding `text` to `commandId`: "" stores no shortcut,
 * the default removes the override, anything else is checked and normalised.
 */
export function bindShortcut(
  overrides: Readonly<Record<string, string>>,
  commandId: string,
  text: string,
): ShortcutOutcome {
  const row = SHORTCUT_ROWS.find((r) => r.id === commandId);
  if (!row) return { ok: false, error: 'unknown' };
  const rest = { ...overrides };
  delete rest[commandId];
  const typed = text.trim();
  if (typed === '') return { ok: true, shortcuts: { ...rest, [commandId]: '' } };
  const problem = checkShortcut(commandId, typed, rest);
  if (problem)
    return problem.reason === 'conflict'
      ? { ok: false, error: 'conflict', commandId: problem.commandId }
      : { ok: false, error: problem.reason };
  const normalised = normaliseShortcut(typed);
  if (row.shortcut !== undefined && normalised === normaliseShortcut(row.shortcut))
    return { ok: true, shortcuts: rest };
  return { ok: true, shortcuts: { ...rest, [commandId]: normalised } };
}

const commandTitle = (v: View, id: string): string => {
  const row = COMMAND_TABLE.find((r) => r.id === id);
  return row ? v.t(row.titleKey) : id;
};

function shortcutRow(v: View, overrides: Record<string, string>, rowId: string): string {
  const row = SHORTCUT_ROWS.find((r) => r.id === rowId)!;
  const state = v.state('keyboard');
  const failed =
    state.shortcutCommand === row.id ? (state.shortcutError as string | undefined) : undefined;
  const typed = failed !== undefined ? String(state.shortcutText ?? '') : undefined;
  const current = row.id in overrides ? overrides[row.id]! : (row.shortcut ?? '');
  const recording = state.recording === row.id;
  const errorText =
    failed === 'conflict'
      ? v.t('settings.keyboard.shortcuts.error.conflict', {
          command: commandTitle(v, String(state.conflictWith ?? '')),
        })
      : failed
        ? v.t(`settings.keyboard.shortcuts.error.${failed === 'reserved' ? 'reserved' : 'invalid'}`)
        : '';
  return (
    `<li data-role="shortcut-row" data-command="${esc(row.id)}">` +
    `<span data-role="shortcut-title">${esc(v.t(row.titleKey))}</span>` +
    `<span data-role="shortcut-category">${esc(v.t(`mailShell.command.category.${row.category}`))}</span>` +
    `<form data-form="settings.keyboard.shortcut" data-command="${esc(row.id)}" class="settings-shortcut">` +
    `<input type="hidden" name="command" value="${esc(row.id)}">` +
    `<input name="shortcut" value="${esc(typed ?? current)}" aria-label="${esc(v.t(row.titleKey))}"` +
    ` placeholder="${esc(v.t('settings.keyboard.shortcuts.none'))}"` +
    `${recording ? ' data-role="shortcut-recorder" data-autofocus' : ''}${failed ? ' aria-invalid="true"' : ''}>` +
    button(
      'settings.keyboard.shortcuts.edit',
      v.t('settings.keyboard.shortcuts.edit'),
      ` data-command="${esc(row.id)}"${recording ? ' aria-pressed="true"' : ''}`,
    ) +
    `<button type="submit">${esc(v.t('settings.save'))}</button>` +
    (row.id in overrides
      ? button(
          'settings.keyboard.shortcuts.reset',
          v.t('settings.keyboard.shortcuts.reset'),
          ` data-command="${esc(row.id)}"`,
        )
      : '') +
    `</form>` +
    (errorText ? `<p role="alert" data-role="shortcut-error">${esc(errorText)}</p>` : '') +
    `</li>`
  );
}

const keyboard: SettingsPage<GeneralServices> = {
  id: 'keyboard',
  render(v) {
    const k = v.section('keyboard');
    const r = v.section('reading');
    const overrides = shortcutOverrides(k);
    return (
      form(
        'settings.keyboard',
        select(
          'autoAdvance',
          v.t('settings.keyboard.autoAdvance'),
          readAutoAdvance(k.autoAdvance),
          (['next', 'previous', 'off'] as const).map(
            (c) => [c, v.t(`settings.keyboard.autoAdvance.${c}`)] as const,
          ),
        ) +
          select(
            'markAsRead',
            v.t('settings.keyboard.markAsRead'),
            readMarkAsRead(r.markAsRead),
            (['immediately', 'delay', 'never'] as const).map(
              (c) => [c, v.t(`settings.keyboard.markAsRead.${c}`)] as const,
            ),
          ) +
          input(
            'markAsReadDelaySeconds',
            v.t('settings.keyboard.markAsReadDelaySeconds'),
            readMarkAsReadDelaySeconds(r.markAsReadDelaySeconds),
            ' type="number" min="1" max="120" step="1"',
          ),
        v.t('settings.save'),
      ) +
      `<h3>${esc(v.t('settings.keyboard.shortcuts.title'))}</h3>` +
      (Object.keys(overrides).length
        ? button(
            'settings.keyboard.shortcuts.resetAll',
            v.t('settings.keyboard.shortcuts.resetAll'),
          )
        : '') +
      `<ul class="settings-shortcuts">${SHORTCUT_ROWS.map((row) => shortcutRow(v, overrides, row.id)).join('')}</ul>`
    );
  },
  forms: {
    'settings.keyboard': async (fields, page) => {
      const patch = keyboardPatch(fields);
      if (patch) await page.save('keyboard', patch);
    },
    'settings.keyboard.shortcut': (fields, page) =>
      saveShortcut(page, textField(fields, 'command'), textField(fields, 'shortcut')),
  },
  actions: {
    'settings.keyboard.shortcuts.edit': (data, page) =>
      page.setState('keyboard', { recording: data('data-command') }),
    'settings.keyboard.shortcuts.reset': (data, page) => {
      const id = data('data-command') ?? '';
      page.setState('keyboard', { shortcutCommand: null, shortcutError: undefined });
      return page.saveFromFresh('keyboard', (fresh) => {
        const overrides = shortcutOverrides(isObject(fresh.keyboard) ? fresh.keyboard : {});
        if (!(id in overrides)) return null;
        delete overrides[id];
        return { keyboard: { shortcuts: overrides } };
      });
    },
    'settings.keyboard.shortcuts.resetAll': (_data, page) =>
      page.saveFromFresh('keyboard', () => ({ keyboard: { shortcuts: {} } })),
  },
};

/** Saves one shortcut after the checks; answers "done", "unknown" or the rejection. */
export async function saveShortcut(page: Ops, commandId: string, text: string): Promise<string> {
  let outcome: string = 'done';
  await page.saveFromFresh('keyboard', (fresh) => {
    const overrides = shortcutOverrides(isObject(fresh.keyboard) ? fresh.keyboard : {});
    const bound = bindShortcut(overrides, commandId, text);
    if (!bound.ok) {
      outcome = bound.error;
      page.setState('keyboard', {
        recording: null,
        shortcutCommand: commandId,
        shortcutText: text,
        shortcutError: bound.error,
        conflictWith: bound.commandId ?? null,
      });
      return null;
    }
    page.setState('keyboard', { recording: null, shortcutCommand: null, shortcutError: undefined });
    return { keyboard: { shortcuts: bound.shortcuts } };
  });
  return outcome;
}

// --------------------------------------------------------- notifications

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

const notifications: SettingsPage<GeneralServices> = {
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

// ---------------------------------------------------------- read receipts

const readReceipts: SettingsPage<GeneralServices> = {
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

// --------------------------------------------------------------- archive

const GRANULARITIES = ['single', 'yearly', 'monthly'] as const;

export function archiveLayoutOf(folders: Json): {
  granularity: (typeof GRANULARITIES)[number];
  keepStructure: boolean;
} {
  const layout = isObject(folders.archive) ? folders.archive : {};
  return {
    granularity: GRANULARITIES.includes(layout.granularity as never)
      ? (layout.granularity as (typeof GRANULARITIES)[number])
      : 'single',
    keepStructure: layout.keepStructure === true,
  };
}

/** The example shown under the form: where a message of a sample folder goes today. */
export function archivePreview(
  layout: ReturnType<typeof archiveLayoutOf>,
  archiveName: string,
  sampleFolder: string,
  today: Date,
): string {
  return archivePath({
    archiveRoot: { path: archiveName, delimiter: '/' },
    date: today,
    sourcePath: `INBOX/${sampleFolder}`,
    inboxPath: 'INBOX',
    existingPaths: [],
    layout,
  }).path;
}

const archive: SettingsPage<GeneralServices> = {
  id: 'archive',
  render(v) {
    const layout = archiveLayoutOf(v.section('folders'));
    const preview = archivePreview(
      layout,
      v.t('inbox.folder.archive'),
      v.t('settings.archive.sampleFolder'),
      v.services.now?.() ?? new Date(),
    );
    return form(
      'settings.archive',
      select(
        'granularity',
        v.t('settings.archive.granularity'),
        layout.granularity,
        GRANULARITIES.map((g) => [g, v.t(`settings.archive.granularity.${g}`)] as const),
      ) +
        checkbox('keepStructure', layout.keepStructure, v.t('settings.archive.keepStructure')) +
        `<p class="settings-note" data-role="archive-preview">${esc(v.t('settings.archive.preview', { path: preview }))}</p>`,
      v.t('settings.save'),
    );
  },
  forms: {
    'settings.archive': (fields, page) => {
      const granularity = choiceOf(fields, 'granularity', GRANULARITIES);
      const current = archiveLayoutOf(page.section('folders'));
      return page.save('archive', {
        folders: {
          archive: {
            granularity: granularity ?? current.granularity,
            keepStructure: ticked(fields, 'keepStructure'),
          },
        },
      });
    },
  },
};

// --------------------------------------------------------------- storage

const RETENTIONS = [0, 30, 90, 180, 365] as const;

export function formatBytes(bytes: number, locale: string): string {
  const units = ['B', 'kB', 'MB', 'GB'];
  let value = bytes;
  let unit = 0;
  while (value >= 1000 && unit < units.length - 1) {
    value /= 1000;
    unit += 1;
  }
  return `${new Intl.NumberFormat(locale, { maximumFractionDigits: unit ? 1 : 0 }).format(value)} ${units[unit]}`;
}

async function runCleaning(page: Ops): Promise<void> {
  const clean = page.services.cleanOfflineCache;
  if (!clean || page.state('storage').cleaning) return;
  page.setState('storage', { cleaning: true, cleaned: null, cleanFailed: false });
  const keepDays = readOfflineRetentionDays(page.section('storage').offlineRetentionDays);
  try {
    const answer = await clean(keepDays);
    page.setState('storage', {
      cleaning: false,
      cleaned: {
        messages: Number(answer?.messages) || 0,
        freedBytes: Number(answer?.freedBytes) || 0,
      },
    });
  } catch {
    page.setState('storage', { cleaning: false, cleanFailed: true });
  }
}

export type BackupFailure = 'too-short' | 'mismatch' | 'passphrase' | 'format' | 'failed';

/** Restores a picked file: the size is checked before anything reaches the agent. */
export async function restoreFromFile(
  service: Pick<SettingsService, 'restoreSettings'>,
  data: Uint8Array,
  passphrase: string,
): Promise<{ ok: true; settings: Json } | { ok: false; problem: BackupFailure }> {
  if (passphrase === '') return { ok: false, problem: 'passphrase' };
  if (data.length > BACKUP_MAX_BYTES) return { ok: false, problem: 'format' };
  try {
    return {
      ok: true,
      settings: (await restoreSettingsBackup(service as never, data, passphrase)) as Json,
    };
  } catch (error) {
    return { ok: false, problem: error instanceof SettingsBackupError ? error.problem : 'failed' };
  }
}

const storage: SettingsPage<GeneralServices> = {
  id: 'storage',
  shown: (v) => Boolean(v.services.cleanOfflineCache || v.services.saveFile),
  render(v) {
    const s = v.section('storage');
    const state = v.state('storage');
    const semantic = v.section('search').semantic;
    const cleaned = state.cleaned as { messages: number; freedBytes: number } | null | undefined;
    const retention = v.services.cleanOfflineCache
      ? form(
          'settings.storage',
          select(
            'offlineRetentionDays',
            v.t('settings.storage.retention'),
            readOfflineRetentionDays(s.offlineRetentionDays),
            RETENTIONS.map(
              (d) =>
                [
                  d,
                  d === 0
                    ? v.t('settings.storage.retention.all')
                    : v.t('settings.storage.retention.days', { days: d }),
                ] as const,
            ),
          ),
          v.t('settings.save'),
          button(
            'settings.storage.clean',
            v.t('settings.storage.clean'),
            state.cleaning ? ' disabled' : '',
          ),
        ) +
        (cleaned
          ? note(
              v.t('settings.storage.cleaned', {
                count: cleaned.messages,
                size: formatBytes(cleaned.freedBytes, v.locale),
              }),
              'ok',
              'storage-cleaned',
            )
          : '') +
        (state.cleanFailed ? note(v.t('settings.storage.cleanFailed'), 'error') : '')
      : '';
    const search = form(
      'settings.semanticSearch',
      select(
        'semantic',
        v.t('settings.storage.semantic'),
        semantic === true ? 'on' : semantic === false ? 'off' : 'auto',
        (['auto', 'on', 'off'] as const).map(
          (c) => [c, v.t(`settings.storage.semantic.${c}`)] as const,
        ),
      ),
      v.t('settings.save'),
    );
    const backup = v.services.saveFile
      ? fieldset(
          v.t('settings.backup.title'),
          `<p class="settings-note">${esc(v.t('settings.backup.hint'))}</p>` +
            form(
              'settings.backup.export',
              input(
                'passphrase',
                v.t('settings.backup.passphrase'),
                '',
                ' type="password" autocomplete="new-password"',
              ) +
                input(
                  'confirmation',
                  v.t('settings.backup.confirmation'),
                  '',
                  ' type="password" autocomplete="new-password"',
                ),
              v.t('settings.backup.export'),
            ) +
            (v.services.pickFile
              ? form(
                  'settings.backup.restore',
                  input(
                    'passphrase',
                    v.t('settings.backup.passphrase'),
                    '',
                    ' type="password" autocomplete="off"',
                  ),
                  v.t('settings.backup.restore'),
                )
              : '') +
            (state.backupBusy ? note(v.t('settings.backup.working')) : '') +
            (state.exported
              ? note(
                  v.t('settings.backup.exported', { file: String(state.exported) }),
                  'ok',
                  'backup-result',
                )
              : '') +
            (state.restored ? note(v.t('settings.backup.restored'), 'ok', 'backup-result') : '') +
            (state.backupFailed
              ? note(
                  v.t(`settings.backup.failed.${String(state.backupFailed)}`),
                  'error',
                  'backup-result',
                )
              : ''),
        )
      : '';
    return retention + search + backup;
  },
  forms: {
    'settings.storage': async (fields, page) => {
      const days = choiceOf(fields, 'offlineRetentionDays', RETENTIONS);
      if (days === undefined) return;
      if (await page.save('storage', { storage: { offlineRetentionDays: days } }))
        await runCleaning(page);
    },
    'settings.semanticSearch': (fields, page) => {
      const choice = choiceOf(fields, 'semantic', ['auto', 'on', 'off'] as const);
      if (!choice) return;
      return page.save('storage', {
        search: { semantic: choice === 'auto' ? undefined : choice === 'on' },
      });
    },
    'settings.backup.export': async (fields, page) => {
      const clear = { exported: null, restored: false, backupFailed: null };
      const passphrase = textField(fields, 'passphrase');
      const problem = backupPassphraseProblem(passphrase, textField(fields, 'confirmation'));
      if (problem) return page.setState('storage', { ...clear, backupFailed: problem });
      page.setState('storage', { ...clear, backupBusy: true });
      try {
        const fresh = (await page.services.settings.getSettings()) as Json;
        const backup = await exportSettings(fresh, passphrase);
        const name = backupFileName(backup.createdAt);
        await page.services.saveFile!(name, new TextEncoder().encode(backupFileText(backup)));
        page.setState('storage', { backupBusy: false, exported: name });
      } catch {
        page.setState('storage', { backupBusy: false, backupFailed: 'failed' });
      }
    },
    'settings.backup.restore': async (fields, page) => {
      const clear = { exported: null, restored: false, backupFailed: null };
      const passphrase = textField(fields, 'passphrase');
      if (passphrase === '')
        return page.setState('storage', { ...clear, backupFailed: 'passphrase' });
      const file = await page.services.pickFile!(BACKUP_FILE_TYPES).catch(() => null);
      if (!file) return;
      page.setState('storage', { ...clear, backupBusy: true });
      const outcome = await restoreFromFile(page.services.settings, file.data, passphrase);
      if (!outcome.ok)
        return page.setState('storage', { backupBusy: false, backupFailed: outcome.problem });
      page.adopt(outcome.settings);
      page.setState('storage', { backupBusy: false, restored: true });
      page.markSaved('storage');
    },
  },
  actions: {
    'settings.storage.clean': (_data, page) => runCleaning(page),
  },
};

// --------------------------------------------------------------- updates

export function updateStatusKey(view: Json, checked: boolean): string | null {
  if (view.configured !== true) return 'settings.updates.unconfigured';
  if (view.managedBy === 'flatpak') return 'settings.updates.managed.flatpak';
  if (view.managedBy === 'apt' || view.managedBy === 'rpm')
    return 'settings.updates.managed.system';
  switch (view.status) {
    case 'ready':
      return 'settings.updates.status.ready';
    case 'checking':
      return 'settings.updates.status.checking';
    case 'error':
      return 'settings.updates.status.error';
    case 'failed':
      return 'settings.updates.status.failed';
    case 'available':
      return 'settings.updates.status.available';
    default:
      return checked ? 'settings.updates.status.upToDate' : null;
  }
}

/** What the page says of the last diagnostics upload: only its failures, and only in beta. */
export function betaUploadKey(channel: string, status: string | null): string | null {
  if (channel !== 'beta') return null;
  if (status === 'failed') return 'settings.updates.betaUpload.failed';
  if (status === 'not-signed-in') return 'settings.updates.betaUpload.notSignedIn';
  return null;
}

const updates: SettingsPage<GeneralServices> = {
  id: 'updates',
  shown: (v) => Boolean(v.services.updates),
  render(v) {
    const controller = v.services.updates!;
    const view = controller.settingsView();
    const u = v.section('updates');
    const managed = typeof view.managedBy === 'string';
    const key = updateStatusKey(view, v.state('updates').checked === true);
    const ready = view.status === 'ready';
    const refusal = v.services.updateExitRefusal?.() ?? '';
    const upload = betaUploadKey(
      readUpdateChannel(u.channel),
      v.services.betaUploadStatus?.() ?? null,
    );
    return (
      `<p data-role="current-version">${esc(v.t('settings.updates.currentVersion', { version: String(view.currentVersion) }))}</p>` +
      form(
        'settings.updates',
        select(
          'channel',
          v.t('settings.updates.channel'),
          readUpdateChannel(u.channel),
          (['stable', 'beta'] as const).map(
            (c) => [c, v.t(`settings.updates.channel.${c}`)] as const,
          ),
        ) +
          (managed
            ? ''
            : checkbox(
                'autoInstall',
                u.autoInstall !== false,
                v.t('settings.updates.autoInstall'),
              )) +
          `<p class="settings-note">${esc(v.t('settings.updates.betaDiagnostics'))}</p>`,
        v.t('settings.save'),
      ) +
      (upload ? note(v.t(upload), 'error', 'beta-upload-status') : '') +
      `<div class="settings-row" data-role="update-status">` +
      (key
        ? note(
            v.t(key, { version: String(view.availableVersion ?? '') }),
            view.status === 'error' ? 'error' : 'info',
            'update-status-text',
          )
        : '') +
      (managed || view.configured !== true
        ? ''
        : ready
          ? button(
              'settings.updates.install',
              v.t('settings.updates.install'),
              ' class="vd-primary"',
            )
          : button(
              'settings.updates.check',
              v.t('settings.updates.check'),
              view.status === 'checking' ? ' disabled' : '',
            )) +
      `</div>` +
      (refusal ? note(refusal, 'info', 'update-refusal') : '') +
      `<p class="settings-note">${esc(v.t('settings.updates.privacy'))}</p>` +
      (v.services.openFeedback ? button('app.feedback.open', v.t('app.feedback.open')) : '')
    );
  },
  load(page) {
    page.services.updates?.subscribe(() => page.setState('updates', { at: Date.now() }));
  },
  forms: {
    'settings.updates': (fields, page) => {
      const patch: Json = {};
      const channel = choiceOf(fields, 'channel', ['stable', 'beta'] as const);
      if (channel) patch.channel = channel;
      if (typeof page.services.updates?.settingsView().managedBy !== 'string')
        patch.autoInstall = ticked(fields, 'autoInstall');
      return page.save('updates', { updates: patch });
    },
  },
  actions: {
    'settings.updates.check': async (_data, page) => {
      await page.services.updates?.check();
      page.setState('updates', { checked: true });
    },
    'settings.updates.install': (_data, page) => page.services.updates?.install(),
    'app.feedback.open': (_data, page) => page.services.openFeedback?.(),
  },
};

// ---------------------------------------------------------- AI assistant

/** https anywhere, or http on the loopback (127.0.0.1, localhost, [::1]) with an optional port and path. */
export function isAssistantEndpoint(text: string): boolean {
  let url: URL;
  try {
    url = new URL(text.trim());
  } catch {
    return false;
  }
  if (url.username || url.password) return false;
  if (url.protocol === 'https:') return url.hostname !== '';
  return url.protocol === 'http:' && ['127.0.0.1', 'localhost', '[::1]'].includes(url.hostname);
}

/** The hub's French answer to a pairing attempt, as the page names the problem. */
export function pairingProblem(text: string): string {
  const lower = text.toLowerCase();
  if (lower.includes('mal form')) return 'malformed';
  if (lower.startsWith('aucun code affich')) return 'no-code';
  if (/trop d.essais/.test(lower)) return 'too-many';
  if (lower.includes('code incorrect')) return 'wrong-code';
  if (lower.includes('canal du hub injoignable') || lower.startsWith('hub absent'))
    return 'unreachable';
  return 'failed';
}

const remoteOf = (ai: Json): { endpoint: string; configSecretRef: string } | null =>
  isObject(ai.remote) &&
  typeof ai.remote.configSecretRef === 'string' &&
  typeof ai.remote.endpoint === 'string'
    ? { endpoint: ai.remote.endpoint, configSecretRef: ai.remote.configSecretRef }
    : null;

/**
 * Saves the assistant form. With a valid endpoint and a key, both go into one
 * new secret; the old secret is deleted once the settings hold the new one,
 * and the new one is deleted again when they cannot be written.
 */
export async function saveAssistant(fields: FormFields, page: Ops): Promise<void> {
  const boxes: Json = {
    enabled: ticked(fields, 'enabled'),
    captureExchanges: ticked(fields, 'captureExchanges'),
  };
  const endpoint = textField(fields, 'endpoint').trim();
  const apiKey = textField(fields, 'apiKey');
  const secrets = page.services.secrets;
  if (!secrets || apiKey === '' || !isAssistantEndpoint(endpoint)) {
    await page.save('aiAssistant', { aiAssistant: boxes });
    return;
  }
  const previous = remoteOf(page.section('aiAssistant'));
  let ref: string;
  try {
    ref = await secrets.setSecret(JSON.stringify({ endpoint, apiKey }));
  } catch {
    page.markFailed('aiAssistant');
    return;
  }
  const saved = await page.save('aiAssistant', {
    aiAssistant: { ...boxes, remote: { endpoint, configSecretRef: ref } },
  });
  if (!saved) await secrets.deleteSecret(ref).catch(() => undefined);
  else if (previous) await secrets.deleteSecret(previous.configSecretRef).catch(() => undefined);
}

/** The hub in the assistant panel's words; "unavailable" only where no hub link is made. */
function hubNote(v: View): string {
  const state = v.services.hubState?.();
  if (!state) return note(v.t('settings.ai.hub.unavailable'), 'info', 'ai-hub-unavailable');
  return note(
    v.t(`app.assistant.hub.${state.etat}`),
    state.etat === 'erreur' ? 'error' : 'info',
    'ai-hub-state',
  );
}

const aiAssistant: SettingsPage<GeneralServices> = {
  id: 'aiAssistant',
  render(v) {
    const ai = v.section('aiAssistant');
    const remote = remoteOf(ai);
    const state = v.state('aiAssistant');
    return (
      form(
        'settings.ai',
        checkbox('enabled', ai.enabled === true, v.t('settings.ai.enabled')) +
          checkbox(
            'captureExchanges',
            ai.captureExchanges !== false,
            v.t('settings.ai.captureExchanges'),
          ) +
          fieldset(
            v.t('settings.ai.remote.title'),
            input(
              'endpoint',
              v.t('settings.ai.remote.endpoint'),
              remote?.endpoint ?? '',
              ' type="url" placeholder="https://"',
            ) +
              // The key is never shown again: an empty field keeps it.
              input(
                'apiKey',
                v.t('settings.ai.remote.apiKey'),
                '',
                ` type="password" autocomplete="off"${remote ? ` placeholder="${esc(v.t('settings.ai.remote.apiKey.kept'))}"` : ''}`,
              ),
          ),
        v.t('settings.save'),
        remote
          ? button(
              'settings.ai.remote.test',
              v.t('settings.ai.remote.test'),
              v.services.aiTest ? '' : ' disabled',
            ) + button('settings.ai.remote.remove', v.t('settings.ai.remote.remove'))
          : '',
      ) +
      (state.test
        ? note(
            v.t(`settings.ai.remote.test.${String(state.test)}`),
            state.test === 'ok' ? 'ok' : 'error',
            'ai-test',
          )
        : '') +
      (remote && !v.services.aiTest
        ? note(v.t('settings.ai.remote.test.unavailable'), 'info', 'ai-test-unavailable')
        : '') +
      `<div class="settings-row" data-role="ai-sign-in">` +
      (v.services.aiSignIn
        ? button(
            'settings.ai.signIn',
            v.t('settings.ai.signIn'),
            state.signIn === 'pending' ? ' disabled' : '',
          ) +
          (state.signIn
            ? note(
                v.t(`settings.ai.signIn.${String(state.signIn)}`),
                state.signIn === 'failed' ? 'error' : 'info',
              )
            : '')
        : note(v.t('settings.ai.signIn.unavailable'), 'info', 'ai-sign-in-unavailable')) +
      `</div>` +
      hubNote(v)
    );
  },
  forms: { 'settings.ai': saveAssistant },
  actions: {
    'settings.ai.remote.remove': async (_data, page) => {
      const previous = remoteOf(page.section('aiAssistant'));
      if (!previous) return;
      if (await page.save('aiAssistant', { aiAssistant: { remote: undefined } }))
        await page.services.secrets?.deleteSecret(previous.configSecretRef).catch(() => undefined);
    },
    'settings.ai.remote.test': async (_data, page) => {
      const remote = remoteOf(page.section('aiAssistant'));
      if (!remote || !page.services.aiTest) return;
      page.setState('aiAssistant', { test: null });
      const answer = await page.services.aiTest(remote.configSecretRef).catch(() => 'failed');
      page.setState('aiAssistant', { test: answer === 'ok' ? 'ok' : answer });
    },
    'settings.ai.signIn': async (_data, page) => {
      const signIn = page.services.aiSignIn;
      if (!signIn) return;
      page.setState('aiAssistant', { signIn: 'pending' });
      const previous = remoteOf(page.section('aiAssistant'));
      try {
        const remote = await signIn();
        if (!(await page.save('aiAssistant', { aiAssistant: { remote } }))) {
          await page.services.secrets?.deleteSecret(remote.configSecretRef).catch(() => undefined);
          throw new Error('not saved');
        }
        if (previous)
          await page.services.secrets
            ?.deleteSecret(previous.configSecretRef)
            .catch(() => undefined);
        page.setState('aiAssistant', { signIn: 'done' });
      } catch {
        page.setState('aiAssistant', { signIn: 'failed' });
      }
    },
  },
};

/** The general pages, in no particular order: the screen places them by section. */
export const GENERAL_PAGES: readonly SettingsPage<GeneralServices>[] = [
  appearance,
  language,
  keyboard,
  notifications,
  readReceipts,
  archive,
  storage,
  updates,
  aiAssistant,
];
