// The keyboard page: reading keys (automatic advance, marking as read) and
// the shortcut of each command, checked against conflicts before it is kept.

import { COMMAND_TABLE } from '../commands/command-table.ts';
import { checkShortcut } from '../commands/catalogue.ts';
import { normaliseShortcut } from '../commands/shortcuts.ts';
import { choiceOf, type GeneralServices } from './general-services.ts';
import { button, esc, form, input, select } from './page-markup.ts';
import { readAutoAdvance, readMarkAsRead, readMarkAsReadDelaySeconds } from './readers.ts';
import { isObject } from './record.ts';
import {
  textField,
  type FormFields,
  type Json,
  type PageOps,
  type PageView,
  type SettingsPage,
} from './settings-page.ts';

type View = PageView<GeneralServices>;
type Ops = PageOps<GeneralServices>;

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

export const keyboardPage: SettingsPage<GeneralServices> = {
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
