// Mentions in the body of a formatted message: an at sign followed by a few
// letters asks the address book (the recipient fields' source, without
// groups); the list stands under the caret, and taking a person writes a
// mailto link "@Name" and adds the address to To when not yet a recipient.

import { escapeAttribute, escapeHtml } from '../mail/html.ts';
import type { Suggestion } from '../contacts/suggestions.ts';
import { addToField, fieldAddresses } from './draft.ts';

const BODY = 'form[data-form="compose"] [data-name="bodyHtml"]';
export const MENTION_LIST_ID = 'vd-mention-suggestions';

/**
 * The mention being typed at the end of `before` (the text before the caret in
 * its text node): an at sign at the start or after a blank or an opening
 * bracket, then 1 to 40 characters that are no blank, at sign, comma,
 * semicolon, angle bracket or bracket.
 */
export function mentionQuery(before: string): { query: string; start: number } | null {
  const m = /(?:^|[\s([{])@([^\s@,;<>()[\]{}]{1,40})$/u.exec(before);
  if (!m) return null;
  return { query: m[1]!, start: before.length - m[1]!.length - 1 };
}

/** To once a mentioned address is added: unchanged when it already is a recipient (any case). */
export function toWithMention(
  fields: { to: string; cc: string; bcc: string },
  address: string,
): string {
  const present = [
    ...fieldAddresses(fields.to),
    ...fieldAddresses(fields.cc),
    ...fieldAddresses(fields.bcc),
  ];
  return addToField(fields.to, [address], present);
}

interface Typing {
  body: HTMLElement;
  node: Text;
  start: number;
  end: number;
  query: string;
}

/** The mention at the caret, when the caret lies in a text node of the body outside a link. */
function typingAt(doc: Document): Typing | null {
  const selection = doc.getSelection();
  if (!selection || selection.rangeCount === 0 || !selection.isCollapsed) return null;
  const node = selection.anchorNode;
  if (!node || node.nodeType !== 3) return null;
  const parent = node.parentElement;
  const body = parent?.closest<HTMLElement>(BODY);
  if (!body || parent!.closest('a')) return null;
  const offset = selection.anchorOffset;
  const found = mentionQuery((node as Text).data.slice(0, offset));
  if (!found) return null;
  return { body, node: node as Text, start: found.start, end: offset, query: found.query };
}

export function attachMentions(
  doc: Document,
  suggest: (text: string, chosen: string[]) => Promise<Suggestion[]>,
): () => void {
  const win = doc.defaultView!;
  let shown: { typing: Typing; list: HTMLElement; items: Suggestion[]; active: number } | null =
    null;
  let asked = 0;

  const listOf = (form: Element): HTMLElement => {
    let list = doc.getElementById(MENTION_LIST_ID);
    if (!list || !form.contains(list)) {
      list?.remove();
      list = doc.createElement('ul');
      list.id = MENTION_LIST_ID;
      list.setAttribute('role', 'listbox');
      list.setAttribute('aria-label', form.getAttribute('data-mention-label') ?? '');
      list.hidden = true;
      form.append(list);
    }
    return list;
  };

  const close = (): void => {
    asked++;
    if (!shown) return;
    shown.list.hidden = true;
    shown.list.innerHTML = '';
    shown.typing.body.removeAttribute('aria-activedescendant');
    shown = null;
  };

  const draw = (): void => {
    if (!shown) return;
    const { list, items, active, typing } = shown;
    list.innerHTML = items
      .map(
        (s, i) =>
          `<li role="option" id="vd-mention-option-${i}" data-index="${i}" aria-selected="${i === active}"` +
          ` data-contact-id="${escapeAttribute(s.contactId)}"><strong>${escapeHtml(s.displayName || s.email)}</strong>` +
          ` <span>${escapeHtml(`<${s.email}>`)}</span></li>`,
      )
      .join('');
    // Under the caret: the range of the typed mention gives its place on screen.
    const range = doc.createRange();
    range.setStart(typing.node, typing.start);
    range.setEnd(typing.node, typing.end);
    const rect = range.getBoundingClientRect();
    list.style.position = 'fixed';
    list.style.insetInlineStart = `${Math.round(rect.left)}px`;
    list.style.insetBlockStart = `${Math.round(rect.bottom + 2)}px`;
    list.hidden = false;
    if (active >= 0)
      typing.body.setAttribute('aria-activedescendant', `vd-mention-option-${active}`);
    else typing.body.removeAttribute('aria-activedescendant');
  };

  const choose = (index: number): void => {
    if (!shown) return;
    const suggestion = shown.items[index];
    const { typing } = shown;
    close();
    if (!suggestion) return;
    const form = typing.body.closest('form');
    const { node, start, end } = typing;
    // The at sign and the query become the link, followed by a blank.
    const link = doc.createElement('a');
    link.setAttribute('href', `mailto:${suggestion.email}`);
    link.textContent = `@${suggestion.displayName || suggestion.email}`;
    const rest = node.splitText(end);
    node.data = node.data.slice(0, start);
    const blank = doc.createTextNode('\u00a0');
    rest.parentNode!.insertBefore(link, rest);
    rest.parentNode!.insertBefore(blank, rest);
    if (rest.data === '') rest.remove();
    const selection = doc.getSelection();
    selection?.collapse(blank, 1);
    const to = form?.querySelector<HTMLInputElement>('input[name="to"]');
    if (to && form) {
      const value = (name: string) =>
        form.querySelector<HTMLInputElement>(`input[name="${name}"]`)?.value ?? '';
      to.value = toWithMention(
        { to: to.value, cc: value('cc'), bcc: value('bcc') },
        suggestion.email,
      );
    }
    // The composer reads its fields on input.
    typing.body.dispatchEvent(new win.Event('input', { bubbles: true }));
  };

  const onInput = (event: Event): void => {
    const target = event.target as Element | null;
    if (!target?.closest?.(BODY)) return;
    const typing = typingAt(doc);
    if (!typing) {
      close();
      return;
    }
    // The list shown stands for the mention as typed now, before its own answer
    // comes: taken meanwhile, it replaces every letter typed, not those it was asked for.
    if (shown?.typing.body === typing.body) shown.typing = typing;
    const ticket = ++asked;
    const form = typing.body.closest('form')!;
    const chosen = [...form.querySelectorAll<HTMLInputElement>('input[role="combobox"]')].flatMap(
      (i) => fieldAddresses(i.value),
    );
    void suggest(typing.query, chosen).then(
      (items) => {
        // A later keystroke asked again, or the body lost the focus meanwhile.
        if (ticket !== asked || doc.activeElement !== typing.body) return;
        const people = items.filter((s) => !s.members);
        if (people.length === 0) {
          close();
          return;
        }
        shown = { typing, list: listOf(form), items: people, active: 0 };
        draw();
      },
      () => undefined,
    );
  };

  const onKey = (event: KeyboardEvent): void => {
    if (!shown || event.target !== shown.typing.body) return;
    const count = shown.items.length;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      event.stopPropagation();
      shown.active = (shown.active + (event.key === 'ArrowDown' ? 1 : count - 1)) % count;
      draw();
    } else if ((event.key === 'Enter' || event.key === 'Tab') && shown.active >= 0) {
      event.preventDefault();
      event.stopPropagation();
      choose(shown.active);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      close();
    }
  };

  // Taken on mousedown, before the body loses its focus.
  const onPointer = (event: MouseEvent): void => {
    if (!shown) return;
    const option = (event.target as Element | null)?.closest?.('[role="option"][data-index]');
    if (option && shown.list.contains(option)) {
      event.preventDefault();
      choose(Number(option.getAttribute('data-index')));
    } else if (event.target !== shown.typing.body) close();
  };
  const onBlur = (event: FocusEvent): void => {
    if (shown && event.target === shown.typing.body) close();
  };

  doc.addEventListener('input', onInput, true);
  doc.addEventListener('keydown', onKey, true);
  doc.addEventListener('mousedown', onPointer, true);
  doc.addEventListener('focusout', onBlur, true);
  return () => {
    close();
    doc.removeEventListener('input', onInput, true);
    doc.removeEventListener('keydown', onKey, true);
    doc.removeEventListener('mousedown', onPointer, true);
    doc.removeEventListener('focusout', onBlur, true);
  };
}
