// In a narrow editor the editing tools and the actions under the body each
// keep to one row: what does not fit waits, in its order, in the row's menu
// at its end. The controls are moved, not copied, so each keeps its state and
// what it answers.

import { onOneLine } from '../host/line-fit.ts';

/** Each row that gives way, and the menu that takes what it cannot hold. */
const ROWS: readonly [row: string, menu: string][] = [
  ['[data-role="compose-toolbar"]', 'compose-more-tools'],
  ['footer.vd-compose-actions', 'compose-more-actions'],
];

export function fitComposeRows(form: ParentNode, narrow: boolean): void {
  for (const [row, menu] of ROWS) {
    const element = form.querySelector<HTMLElement>(row);
    const more = element?.querySelector<HTMLDetailsElement>(
      `:scope > details[data-role="${menu}"]`,
    );
    const list = more?.querySelector<HTMLElement>(':scope > [data-role="more-list"]');
    if (element && more && list) fitRow(element, more, list, narrow);
  }
}

function fitRow(
  row: HTMLElement,
  more: HTMLDetailsElement,
  list: HTMLElement,
  narrow: boolean,
): void {
  // Every control back on the row before measuring again: those in the menu are its end.
  for (const control of [...list.children]) row.insertBefore(control, more);
  more.hidden = true;
  if (!narrow) {
    more.open = false;
    return;
  }
  // What is not drawn (the file pickers) stays where it is.
  const controls = [...row.children].filter(
    (c): c is HTMLElement => c !== more && (c as HTMLElement).offsetParent !== null,
  );
  if (onOneLine(controls)) return;
  more.hidden = false;
  const summary = more.querySelector('summary');
  for (let i = controls.length - 1; i > 0; i -= 1) {
    list.prepend(controls[i]!);
    if (onOneLine([...controls.slice(0, i), summary])) break;
  }
}
