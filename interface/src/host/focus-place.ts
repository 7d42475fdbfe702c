// How a control is found again after a redraw has replaced it.

import { cssEscape } from './css-escape.ts';

const FOCUS_ATTRIBUTES = [
  'data-action',
  'data-role',
  'data-key',
  'data-tab',
  'data-pane',
  'name',
  'role',
  'aria-label',
];

/** A selector that finds "the same" control after a redraw. */
export function focusSelector(element: Element): string {
  if (element.id) return `#${cssEscape(element.id)}`;
  const names = element
    .getAttributeNames()
    .filter(
      (name) =>
        FOCUS_ATTRIBUTES.includes(name) || (name.startsWith('data-') && name.endsWith('id')),
    )
    .sort();
  return (
    element.tagName.toLowerCase() +
    names.map((name) => `[${name}="${cssEscape(element.getAttribute(name) ?? '')}"]`).join('')
  );
}

/**
 * Where the focused control is found again after a redraw: its own selector,
 * or, for a control nothing names (a dialog's plain "Enregistrer"), its place
 * under the nearest ancestor that is named. A bare tag would find the first
 * control of its kind, anywhere in the host.
 */
export function focusPlace(element: Element, root: Element): string {
  const named = (at: Element): string | null => {
    const selector = focusSelector(at);
    return selector === at.tagName.toLowerCase() ? null : selector;
  };
  const steps: string[] = [];
  for (let at: Element = element; ;) {
    const own = named(at);
    if (own) return [own, ...steps].join(' > ');
    const parent = at.parentElement;
    const twins = parent ? [...parent.children].filter((c) => c.tagName === at.tagName) : [at];
    steps.unshift(`${at.tagName.toLowerCase()}:nth-of-type(${twins.indexOf(at) + 1})`);
    if (!parent || parent === root) return [':scope', ...steps].join(' > ');
    at = parent;
  }
}
