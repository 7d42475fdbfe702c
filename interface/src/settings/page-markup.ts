// The small pieces every settings page is drawn with: forms that save on their
// own button, labelled fields, check boxes, choices and notes. Every text and
// value is escaped here.

import { escapeHtml } from '@voldrane/ui-socle/keys';

export const esc = (value: unknown): string => escapeHtml(String(value ?? ''));

export interface FieldOptions {
  disabled?: boolean;
  /** Shown under the field (a locked setting says so). */
  note?: string;
}

const disabledAttr = (options: FieldOptions): string => (options.disabled ? ' disabled' : '');
const noteOf = (options: FieldOptions): string =>
  options.note ? `<small data-role="field-note">${esc(options.note)}</small>` : '';

/** A form that saves on its own submit button. */
export function form(name: string, body: string, submitLabel: string, extra = ''): string {
  return (
    `<form data-form="${esc(name)}" class="settings-form" novalidate>${body}` +
    `<div class="settings-actions">${extra}<button type="submit" class="vd-primary">${esc(submitLabel)}</button></div></form>`
  );
}

export function checkbox(
  name: string,
  checked: boolean,
  label: string,
  options: FieldOptions = {},
): string {
  return (
    `<label class="settings-check"><input type="checkbox" name="${esc(name)}" value="on"` +
    `${checked ? ' checked' : ''}${disabledAttr(options)}><span>${esc(label)}</span></label>${noteOf(options)}`
  );
}

export function select(
  name: string,
  label: string,
  current: unknown,
  choices: readonly (readonly [value: string | number, text: string])[],
  options: FieldOptions = {},
): string {
  return (
    `<label class="settings-field"><span>${esc(label)}</span><select name="${esc(name)}"${disabledAttr(options)}>` +
    choices
      .map(
        ([value, text]) =>
          `<option value="${esc(value)}"${String(current) === String(value) ? ' selected' : ''}>${esc(text)}</option>`,
      )
      .join('') +
    `</select></label>${noteOf(options)}`
  );
}

export function input(
  name: string,
  label: string,
  value: unknown,
  attributes = '',
  options: FieldOptions = {},
): string {
  return (
    `<label class="settings-field"><span>${esc(label)}</span>` +
    `<input name="${esc(name)}" value="${esc(value)}"${attributes}${disabledAttr(options)}></label>${noteOf(options)}`
  );
}

export function button(action: string, label: string, attributes = ''): string {
  return `<button type="button" data-action="${esc(action)}"${attributes}>${esc(label)}</button>`;
}

/** A line of state: polite by default, an alert for a failure. */
export function note(text: string, tone: 'info' | 'ok' | 'error' = 'info', role = ''): string {
  if (!text) return '';
  const live = tone === 'error' ? ' role="alert"' : ' role="status"';
  return `<p class="settings-note" data-tone="${tone}"${role ? ` data-role="${esc(role)}"` : ''}${live}>${esc(text)}</p>`;
}

export const fieldset = (legend: string, body: string): string =>
  `<fieldset class="settings-group"><legend>${esc(legend)}</legend>${body}</fieldset>`;
