// Recipient suggestions while an address is typed in the composer: the
// address book's answer (groups, contacts, then the LDAP directories) drawn in
// the composer's listbox, chosen with the mouse or the arrow keys and Enter.
// It works on the composer's markup only: the combobox fields that name the
// listbox in aria-controls.

import { escapeAttribute, escapeHtml } from '../mail/html.ts';
import { formatAddress } from '../mail/addresses.ts';
import type { Suggestion } from './suggestions.ts';

const FIELD = 'form[data-form="compose"] input[role="combobox"][aria-controls]';

/** The address being typed: the text after the last separator. */
export function typedToken(value: string): { before: string; token: string } {
  const cut = Math.max(value.lastIndexOf(','), value.lastIndexOf(';'));
  return { before: value.slice(0, cut + 1), token: value.slice(cut + 1).trim() };
}

/** The field's text with the typed address replaced by the chosen suggestion. */
export function withSuggestion(value: string, suggestion: Suggestion): string {
  const { before } = typedToken(value);
  const chosen = suggestion.members
    ? suggestion.members.join(', ')
    : formatAddress(suggestion.displayName, suggestion.email);
  return `${before.trim() ? `${before.trim()} ` : ''}${chosen}, `;
}

/** Addresses already written in the composer's recipient fields. */
function chosenAddresses(form: HTMLFormElement): string[] {
  const out: string[] = [];
  for (const input of form.querySelectorAll<HTMLInputElement>('input[role="combobox"]'))
    for (const m of input.value.matchAll(/[^\s<>,;"]+@[^\s<>,;"]+/g)) out.push(m[0]);
  return out;
}

/**
 * The list laid under its field, over what follows (it never takes room from
 * the form), as wide as the field and as tall as the editor's visible room
 * below it allows.
 */
function placeUnder(input: HTMLElement, list: HTMLElement): void {
  const parent = list.offsetParent;
  const view = input.ownerDocument.defaultView;
  if (!parent || !view) return;
  const field = input.getBoundingClientRect();
  const box = parent.getBoundingClientRect();
  let bottom = view.innerHeight;
  for (let n: Element | null = parent; n; n = n.parentElement) {
    const overflow = view.getComputedStyle(n).overflowY;
    if (overflow === 'auto' || overflow === 'scroll')
      bottom = Math.min(bottom, n.getBoundingClientRect().bottom);
  }
  const left = Math.max(0, field.left - box.left);
  list.style.insetBlockStart = `${field.bottom - box.top + 2}px`;
  list.style.insetInlineStart = `${left}px`;
  list.style.inlineSize = `${Math.min(Math.max(field.width, SUGGESTION_MIN_PX), box.width - left)}px`;
  const room = Math.max(SUGGESTION_ROOM_PX, bottom - field.bottom - 8);
  list.style.maxBlockSize = `${Math.min(SUGGESTION_MAX_PX, room)}px`;
}

/** The narrowest list, its greatest height, and the least it keeps when the editor shows less below the field. */
const SUGGESTION_MIN_PX = 240;
const SUGGESTION_MAX_PX = 256;
const SUGGESTION_ROOM_PX = 96;

export function attachRecipientSuggestions(
  doc: Document,
  suggest: (text: string, chosen: string[]) => Promise<Suggestion[]>,
): () => void {
  let shown: {
    input: HTMLInputElement;
    list: HTMLElement;
    items: Suggestion[];
    active: number;
  } | null = null;
  let asked = 0;

  const close = () => {
    if (!shown) return;
    shown.list.hidden = true;
    shown.list.innerHTML = '';
    shown.input.setAttribute('aria-expanded', 'false');
    shown.input.removeAttribute('aria-activedescendant');
    shown = null;
  };

  const draw = () => {
    if (!shown) return;
    const { list, items, active, input } = shown;
    const wasHidden = list.hidden;
    list.innerHTML = items
      .map(
        (s, i) =>
          `<li role="option" id="vd-recipient-option-${i}" data-index="${i}" aria-selected="${i === active}"` +
          ` data-contact-id="${escapeAttribute(s.contactId)}"><strong>${escapeHtml(s.displayName)}</strong>` +
          ` <span>${escapeHtml(s.members ? s.email : `<${s.email}>`)}</span></li>`,
      )
      .join('');
    list.hidden = false;
    if (wasHidden) placeUnder(input, list);
    input.setAttribute('aria-expanded', 'true');
    if (active >= 0) input.setAttribute('aria-activedescendant', `vd-recipient-option-${active}`);
    else input.removeAttribute('aria-activedescendant');
  };

  const choose = (index: number) => {
    if (!shown) return;
    const suggestion = shown.items[index];
    const input = shown.input;
    close();
    if (!suggestion) return;
    input.value = withSuggestion(input.value, suggestion);
    input.focus();
    // The composer reads its fields on input.
    input.dispatchEvent(new doc.defaultView!.Event('input', { bubbles: true }));
  };

  const onInput = (event: Event) => {
    const input = (event.target as Element | null)?.closest?.(FIELD) as HTMLInputElement | null;
    if (!input || !input.form) return;
    const list = doc.getElementById(input.getAttribute('aria-controls') ?? '');
    const { token } = typedToken(input.value);
    const ticket = ++asked;
    if (!list || token === '') {
      close();
      return;
    }
    void suggest(token, chosenAddresses(input.form)).then(
      (items) => {
        // A later keystroke has asked again, or the field changed meanwhile.
        if (ticket !== asked || typedToken(input.value).token !== token) return;
        if (items.length === 0) {
          close();
          return;
        }
        shown = { input, list, items, active: -1 };
        draw();
      },
      () => undefined,
    );
  };

  const onKey = (event: KeyboardEvent) => {
    if (!shown || event.target !== shown.input) return;
    const count = shown.items.length;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      shown.active =
        (shown.active + (event.key === 'ArrowDown' ? 1 : count - 1 + (shown.active < 0 ? 1 : 0))) %
        count;
      draw();
    } else if ((event.key === 'Enter' || event.key === 'Tab') && shown.active >= 0) {
      event.preventDefault();
      event.stopPropagation();
      choose(shown.active);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      close();
    }
  };

  // Chosen on mousedown, before the field loses its focus.
  const onPointer = (event: MouseEvent) => {
    if (!shown) return;
    const option = (event.target as Element | null)?.closest?.('[role="option"][data-index]');
    if (option && shown.list.contains(option)) {
      event.preventDefault();
      choose(Number(option.getAttribute('data-index')));
    } else if (event.target !== shown.input) close();
  };

  doc.addEventListener('input', onInput, true);
  doc.addEventListener('keydown', onKey, true);
  doc.addEventListener('mousedown', onPointer, true);
  return () => {
    doc.removeEventListener('input', onInput, true);
    doc.removeEventListener('keydown', onKey, true);
    doc.removeEventListener('mousedown', onPointer, true);
  };
}
