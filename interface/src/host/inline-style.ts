// Rendered markup never carries a style attribute: allowed style properties
// travel in data-inline-style (a JSON object) and are applied after rendering.

import { escapeHtml } from '@voldrane/ui-socle/keys';

export const INLINE_STYLE_ATTRIBUTE = 'data-inline-style';

export const INLINE_STYLE_PROPERTIES: ReadonlySet<string> = new Set([
  'background-color',
  'padding-inline-start',
  'inline-size',
  'left',
  'top',
  'font-family',
  '--agenda-event-color',
  '--agenda-columns',
  '--agenda-top',
  '--agenda-height',
  '--agenda-lane',
  '--agenda-lanes',
  '--agenda-indent',
  '--agenda-span',
  '--agenda-allday-rows',
  '--agenda-lines',
  '--agenda-calendar-color',
  '--tasks-list-color',
  '--vd-spacer-rows',
  '--vd-spacer-headings',
]);

const FUNCTIONS: ReadonlySet<string> = new Set([
  'calc',
  'max',
  'min',
  'clamp',
  'var',
  'rgb',
  'rgba',
  'hsl',
  'hsla',
]);

/** A value passes when it is non-empty and every function it calls is one of the allowed ones. */
export function isAllowedStyleValue(value: unknown): value is string {
  if (typeof value !== 'string' || value.trim() === '') return false;
  for (const match of value.matchAll(/([\w-]*)\s*\(/g)) {
    const name = (match[1] ?? '').toLowerCase();
    if (name !== '' && !FUNCTIONS.has(name)) return false;
  }
  // A backslash could spell a refused function name through an escape.
  return !value.includes('\\');
}

/** The pairs that pass, in their given order. */
export function allowedStylePairs(pairs: unknown): [string, string][] {
  if (typeof pairs !== 'object' || pairs === null || Array.isArray(pairs)) return [];
  return Object.entries(pairs as Record<string, unknown>).filter(
    (pair): pair is [string, string] =>
      INLINE_STYLE_PROPERTIES.has(pair[0]) && isAllowedStyleValue(pair[1]),
  );
}

/** The attribute text for a view (with its leading blank), or "" when no pair passes. */
export function inlineStyle(pairs: Record<string, string | number | null | undefined>): string {
  const kept = allowedStylePairs(
    Object.fromEntries(
      Object.entries(pairs).map(([key, value]) => [key, value == null ? '' : String(value)]),
    ),
  );
  if (kept.length === 0) return '';
  return ` ${INLINE_STYLE_ATTRIBUTE}="${escapeHtml(JSON.stringify(Object.fromEntries(kept)))}"`;
}

function applyCarrier(element: Element): void {
  const text = element.getAttribute(INLINE_STYLE_ATTRIBUTE);
  if (text === null) return;
  element.removeAttribute(INLINE_STYLE_ATTRIBUTE);
  let pairs: unknown;
  try {
    pairs = JSON.parse(text);
  } catch {
    return;
  }
  const style = (element as HTMLElement).style;
  if (!style) return;
  for (const [property, value] of allowedStylePairs(pairs)) style.setProperty(property, value);
}

/** Converts the carriers under a node now (and the node's own). */
export function applyInlineStyles(node: Node): void {
  if (node.nodeType !== 1) return;
  const element = node as Element;
  applyCarrier(element);
  for (const inner of element.querySelectorAll(`[${INLINE_STYLE_ATTRIBUTE}]`)) applyCarrier(inner);
}

/** Converts every carrier under the root now and whenever one is added or changed. */
export function installInlineStyleCarrier(root: Element): () => void {
  applyInlineStyles(root);
  const View = root.ownerDocument.defaultView?.MutationObserver ?? MutationObserver;
  const observer = new View((records) => {
    for (const record of records) {
      if (record.type === 'attributes') applyCarrier(record.target as Element);
      else for (const node of record.addedNodes) applyInlineStyles(node);
    }
  });
  observer.observe(root, {
    subtree: true,
    childList: true,
    attributes: true,
    attributeFilter: [INLINE_STYLE_ATTRIBUTE],
  });
  return () => observer.disconnect();
}
