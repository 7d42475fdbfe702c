// Checked rows and the open row: click, Shift/Control ranges, check-all,
// and the row auto-advance opens after an operation.

export interface Selection {
  checked: string[];
  anchor: string | null;
}

export const NO_SELECTION: Selection = { checked: [], anchor: null };

function range(order: readonly string[], a: string, b: string): string[] {
  const i = order.indexOf(a);
  const j = order.indexOf(b);
  if (i < 0 || j < 0) return j < 0 ? [] : [b];
  return order.slice(Math.min(i, j), Math.max(i, j) + 1);
}

/**
 * A click with Shift, Control or Command: toggles the row. With nothing
 * checked the open row is checked first and becomes the anchor; Shift sets
 * the whole range from the anchor to the row's new state.
 */
export function toggleCheck(
  selection: Selection,
  order: readonly string[],
  rowId: string,
  openId: string | null,
  shift: boolean,
): Selection {
  let checked = [...selection.checked];
  let anchor = selection.anchor;
  if (checked.length === 0 && openId && order.includes(openId)) {
    checked = [openId];
    anchor = openId;
    if (openId === rowId && !shift) return { checked, anchor };
  }
  const on = !checked.includes(rowId);
  const ids = shift && anchor ? range(order, anchor, rowId) : [rowId];
  const set = new Set(checked);
  for (const id of ids) {
    if (on) set.add(id);
    else set.delete(id);
  }
  checked = order.filter((id) => set.has(id));
  return { checked, anchor: shift && anchor ? anchor : rowId };
}

/** `data-extend="range"`: the checked set becomes the range from the pivot to the row. */
export function extendRange(order: readonly string[], pivot: string, rowId: string): Selection {
  return { checked: range(order, pivot, rowId), anchor: pivot };
}

export function toggleAll(selection: Selection, order: readonly string[]): Selection {
  const all = order.length > 0 && order.every((id) => selection.checked.includes(id));
  return all ? NO_SELECTION : { checked: [...order], anchor: selection.anchor };
}

/** Checked rows that left the filtered rows are dropped. */
export function pruneSelection(selection: Selection, order: readonly string[]): Selection {
  const present = new Set(order);
  const checked = selection.checked.filter((id) => present.has(id));
  const anchor = selection.anchor && present.has(selection.anchor) ? selection.anchor : null;
  return checked.length === selection.checked.length && anchor === selection.anchor
    ? selection
    : { checked, anchor };
}

export type AutoAdvance = 'next' | 'previous' | 'off';

/** The row to open once `rowId` is gone, chosen before the operation runs. */
export function advanceTarget(
  order: readonly string[],
  rowId: string,
  setting: unknown,
  explicit?: string | null,
): string | null {
  const mode: AutoAdvance =
    explicit === 'next' || explicit === 'previous'
      ? explicit
      : setting === 'previous' || setting === 'off'
        ? setting
        : 'next';
  if (mode === 'off') return null;
  const at = order.indexOf(rowId);
  if (at < 0) return null;
  const next = order[at + 1] ?? null;
  const previous = at > 0 ? order[at - 1]! : null;
  return mode === 'next' ? (next ?? previous) : (previous ?? next);
}
