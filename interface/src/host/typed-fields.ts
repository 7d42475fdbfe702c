// What the user typed in the drawn fields, kept across a redraw of them.

import { cssEscape } from './css-escape.ts';
import { focusSelector } from './focus-place.ts';

const FIELDS = 'input, textarea, select, [contenteditable="true"][data-name]';
const UNTYPED = new Set(['hidden', 'file', 'submit', 'button', 'reset', 'image']);

/** What a drawn field showed and what the user made of it. */
export interface TypedField {
  key: string;
  drawn: string;
  now: string;
}

function fieldState(field: Element, drawnMarkup: WeakMap<Element, string>): TypedField | null {
  if (field.tagName === 'SELECT') {
    const select = field as HTMLSelectElement;
    const options = [...select.options];
    let drawn = options.filter((o) => o.defaultSelected);
    // A single choice drawn without a selected option shows its first usable one.
    if (!select.multiple) {
      const first = options.find((o) => !o.disabled);
      drawn = drawn.length > 0 ? drawn.slice(-1) : first ? [first] : [];
    }
    return {
      key: '',
      drawn: JSON.stringify(drawn.map((o) => o.value)),
      now: JSON.stringify(options.filter((o) => o.selected).map((o) => o.value)),
    };
  }
  if (field.tagName === 'TEXTAREA' || field.tagName === 'INPUT') {
    const input = field as HTMLInputElement;
    if (field.tagName === 'INPUT' && UNTYPED.has(input.type)) return null;
    if (input.type === 'checkbox' || input.type === 'radio')
      return { key: '', drawn: String(input.defaultChecked), now: String(input.checked) };
    return { key: '', drawn: input.defaultValue, now: input.value };
  }
  const drawn = drawnMarkup.get(field);
  return drawn === undefined ? null : { key: '', drawn, now: field.innerHTML };
}

/** Keys that find "the same" field after a redraw, counting twins in order. */
function fieldKeys(element: HTMLElement): Map<Element, string> {
  const keys = new Map<Element, string>();
  const seen = new Map<string, number>();
  for (const field of element.querySelectorAll(FIELDS)) {
    const form = field.closest('form');
    const input = field as HTMLInputElement;
    const checkable = input.type === 'checkbox' || input.type === 'radio';
    const base =
      (form ? focusSelector(form) + ' ' : '') +
      focusSelector(field) +
      (checkable ? `[value="${cssEscape(input.value)}"]` : '');
    const count = seen.get(base) ?? 0;
    seen.set(base, count + 1);
    keys.set(field, `${base}#${count}`);
  }
  return keys;
}

/** Fields whose value the user changed since they were drawn. */
export function noteTypedFields(
  element: HTMLElement,
  drawnMarkup: WeakMap<Element, string>,
  sentForms: ReadonlySet<string>,
): TypedField[] {
  const typed: TypedField[] = [];
  for (const [field, key] of fieldKeys(element)) {
    const form = field.closest('form');
    if (form && sentForms.has(focusSelector(form))) continue;
    const state = fieldState(field, drawnMarkup);
    if (state && state.now !== state.drawn) typed.push({ ...state, key });
  }
  return typed;
}

/**
 * Puts typed values back into the redrawn fields, unless the model now draws
 * the field with another value (then the model's value wins).
 */
export function restoreTypedFields(
  element: HTMLElement,
  typed: readonly TypedField[],
  drawnMarkup: WeakMap<Element, string>,
): void {
  for (const field of element.querySelectorAll('[contenteditable="true"][data-name]'))
    if (!drawnMarkup.has(field)) drawnMarkup.set(field, field.innerHTML);
  if (typed.length === 0) return;
  const byKey = new Map(typed.map((t) => [t.key, t]));
  const unchecked: HTMLInputElement[] = [];
  const checked: HTMLInputElement[] = [];
  for (const [field, key] of fieldKeys(element)) {
    const entry = byKey.get(key);
    if (!entry) continue;
    const state = fieldState(field, drawnMarkup);
    if (!state || state.drawn !== entry.drawn || state.now === entry.now) continue;
    const input = field as HTMLInputElement;
    if (field.tagName === 'SELECT') {
      const wanted = JSON.parse(entry.now) as string[];
      for (const option of (field as HTMLSelectElement).options)
        option.selected = wanted.includes(option.value);
    } else if (input.type === 'checkbox' || input.type === 'radio') {
      (entry.now === 'true' ? checked : unchecked).push(input);
    } else if (field.tagName === 'INPUT' || field.tagName === 'TEXTAREA') {
      input.value = entry.now;
    } else {
      field.innerHTML = entry.now;
    }
  }
  // Unchecked first, so that a radio put back is not undone by its group.
  for (const input of unchecked) input.checked = false;
  for (const input of checked) input.checked = true;
}
