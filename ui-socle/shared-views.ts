// Views showing the same thing in two places (a panel and its popped-out
// copy, say) share the values of their fields: an edit in one is copied to
// the others, and a view that appears later takes the known values.

import { warnIfOutsideSocleRoot } from './root-guard.ts';

type Field = HTMLInputElement | HTMLTextAreaElement | HTMLSelectElement;
type Value = string | boolean;

const EXCLUDED_TYPES = new Set(['password', 'file', 'button', 'submit', 'reset', 'image']);

function fieldsOf(view: Element): Field[] {
  return [...view.querySelectorAll<Field>('input, textarea, select')].filter(
    (f) =>
      !f.closest('[data-vd-private]') &&
      !(f instanceof f.ownerDocument.defaultView!.HTMLInputElement && EXCLUDED_TYPES.has(f.type)),
  );
}

/** The key naming a field across views of the same id. */
export function sharedFieldKey(field: Field, rank: number): string {
  const named = field.getAttribute('data-vd-field');
  if (named) return `f:${named}`;
  const name = field.getAttribute('name');
  if (name) {
    return field.getAttribute('type') === 'radio'
      ? `n:${name}=${field.getAttribute('value') ?? ''}`
      : `n:${name}`;
  }
  return `#${rank}`;
}

const isToggle = (field: Field): field is HTMLInputElement =>
  field.tagName === 'INPUT' &&
  (field.getAttribute('type') === 'checkbox' || field.getAttribute('type') === 'radio');

function valueOf(field: Field): Value {
  return isToggle(field) ? field.checked : field.value;
}

function setValue(field: Field, value: Value): void {
  if (isToggle(field)) {
    if (field.checked !== value) field.click();
    return;
  }
  if (field.value === value) return;
  // The native setter, so that frameworks tracking the value see the change.
  const proto = Object.getPrototypeOf(field) as object;
  const setter = Object.getOwnPropertyDescriptor(proto, 'value')?.set;
  if (setter) setter.call(field, value);
  else field.value = String(value);
  field.dispatchEvent(new field.ownerDocument.defaultView!.Event('input', { bubbles: true }));
}

export function bindSharedViews(root: HTMLElement): () => void {
  warnIfOutsideSocleRoot(root);
  const known = new Map<string, Map<string, Value>>();
  const adopted = new WeakSet<Element>();
  let applying = false;

  const viewsOf = (id: string): Element[] =>
    [...root.querySelectorAll(`[data-vd-shared-view]`)].filter(
      (v) => v.getAttribute('data-vd-shared-view') === id,
    );
  const keyed = (view: Element): [string, Field][] =>
    fieldsOf(view).map((f, rank) => [sharedFieldKey(f, rank), f]);

  const adopt = (): void => {
    for (const view of root.querySelectorAll('[data-vd-shared-view]')) {
      if (adopted.has(view)) continue;
      adopted.add(view);
      const id = view.getAttribute('data-vd-shared-view') ?? '';
      const values = known.get(id) ?? new Map<string, Value>();
      known.set(id, values);
      applying = true;
      try {
        for (const [key, field] of keyed(view)) {
          if (values.has(key)) setValue(field, values.get(key) as Value);
          else values.set(key, valueOf(field));
        }
      } finally {
        applying = false;
      }
    }
  };

  const onEdit = (event: Event): void => {
    if (applying) return;
    const field = event.target as Field | null;
    const view = field?.closest?.('[data-vd-shared-view]');
    if (!field || !view || !root.contains(view)) return;
    const entry = keyed(view).find(([, f]) => f === field);
    if (!entry) return;
    const id = view.getAttribute('data-vd-shared-view') ?? '';
    const [key] = entry;
    const value = valueOf(field);
    const values = known.get(id) ?? new Map<string, Value>();
    known.set(id, values);
    values.set(key, value);
    // A radio turned on turns the others of its group off in the other views.
    applying = true;
    try {
      for (const other of viewsOf(id)) {
        if (other === view) continue;
        for (const [otherKey, otherField] of keyed(other))
          if (otherKey === key) setValue(otherField, value);
      }
    } finally {
      applying = false;
    }
  };

  adopt();
  const MutationObserverClass =
    root.ownerDocument.defaultView?.MutationObserver ?? MutationObserver;
  const observer = new MutationObserverClass(adopt);
  observer.observe(root, { childList: true, subtree: true });
  root.addEventListener('input', onEdit);
  root.addEventListener('change', onEdit);
  return () => {
    observer.disconnect();
    root.removeEventListener('input', onEdit);
    root.removeEventListener('change', onEdit);
  };
}
