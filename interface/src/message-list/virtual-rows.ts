// The list draws only the lines in and near view: rows and date headings
// have fixed heights, so the place of any line is known without drawing it;
// two spacers stand for the lines above and below. As the list scrolls, the
// lines drawn follow, the rows still in the window kept as they are.

import { patchLineMarkup } from '../host/dom-patch.ts';
import type { MessageListModel } from './list-model.ts';
import { nextTask } from './slices.ts';
import {
  listEntries,
  listLines,
  type ListEntry,
  type ListViewContext,
  type ListWindow,
} from './view.ts';

const LIST_SCROLL = '[data-role="messages-pane-scroll"]';
const ROW = 'li[data-component="message-row"]';
const HEADING = 'li[data-role="list-heading"]';

/** Lines drawn beyond each edge of the view, so a fast scroll never shows a gap. */
export const MARGIN_LINES = 16;
/** The window moves by this many lines at a time. */
const STEP = 8;
/** Heights before any line was measured (3.1rem and 1.6rem at 16px). */
const ROW_PX = 49.6;
const HEADING_PX = 25.6;
/** The view's height assumed before the list was laid out. */
const FIRST_VIEW_PX = 1200;

type ListModel = MessageListModel['messageList'];

export interface VirtualRows {
  /** The lines the list's next markup draws; the model and view are kept for the scrolls that follow. */
  window(model: ListModel, view: ListViewContext): ListWindow;
  /** Once the screen is drawn: follows the list's scroll box under `root`. */
  drawn(root: ParentNode): void;
  /** Scrolls the row into view and draws it at once; false when the list has no such row. */
  reveal(id: string): boolean;
  dispose(): void;
}

interface Lines {
  items: ListModel['items'];
  key: string;
  entries: ListEntry[];
  /** Headings before each line (one more entry than lines). */
  headingsBefore: Int32Array;
}

export function createVirtualRows(): VirtualRows {
  let box: HTMLElement | null = null;
  let model: ListModel | null = null;
  let view: ListViewContext | null = null;
  let lines: Lines | null = null;
  let current: ListWindow | null = null;
  let listing: string | undefined;
  let rowPx = ROW_PX;
  let headingPx = HEADING_PX;
  let resize: ResizeObserver | null = null;

  const linesOf = (m: ListModel, v: ListViewContext): Lines => {
    const o = m.options;
    const key = JSON.stringify([
      o.groupByDate,
      !!o.categoryTabs,
      m.sort,
      o.weekStart,
      v.now.toDateString(),
    ]);
    if (lines && lines.items === m.items && lines.key === key) return lines;
    const entries = listEntries(m, v);
    const headingsBefore = new Int32Array(entries.length + 1);
    for (let i = 0; i < entries.length; i += 1)
      headingsBefore[i + 1] = headingsBefore[i]! + (entries[i]!.kind === 'heading' ? 1 : 0);
    return (lines = { items: m.items, key, entries, headingsBefore });
  };

  const top = (l: Lines, i: number): number =>
    (i - l.headingsBefore[i]!) * rowPx + l.headingsBefore[i]! * headingPx;

  /** The first line whose bottom is below `y`. */
  const lineAt = (l: Lines, y: number): number => {
    let low = 0;
    let high = l.entries.length;
    while (low < high) {
      const mid = (low + high) >> 1;
      if (top(l, mid + 1) > y) high = mid;
      else low = mid + 1;
    }
    return low;
  };

  const measure = (list: HTMLElement): void => {
    const row = list.querySelector(ROW)?.getBoundingClientRect().height ?? 0;
    if (row > 0) rowPx = row;
    const heading = list.querySelector(HEADING)?.getBoundingClientRect().height ?? 0;
    if (heading > 0) headingPx = heading;
  };

  const windowAt = (l: Lines, scrollTop: number, height: number): ListWindow => {
    const count = l.entries.length;
    const first = lineAt(l, scrollTop);
    const last = lineAt(l, scrollTop + height);
    const start = Math.max(0, Math.floor((first - MARGIN_LINES) / STEP) * STEP);
    const end = Math.min(count, Math.ceil((last + 1 + MARGIN_LINES) / STEP) * STEP);
    return { start, end };
  };

  const refresh = (): void => {
    if (!box?.isConnected || !model || !view) return;
    const l = linesOf(model, view);
    measure(box);
    const height = box.clientHeight;
    if (height === 0) return;
    const wanted = windowAt(l, box.scrollTop, height);
    if (current && wanted.start === current.start && wanted.end === current.end) return;
    current = wanted;
    patchLineMarkup(box, listLines(model, { ...view, rowWindow: wanted }, l.entries));
  };

  let moveLater = false;
  /**
   * A scroll that stays within the drawn lines moves the window after the
   * frame, its new lines laid out before the next one: drawing them inside
   * the frame the scroll paints made that frame late every few rows. A scroll
   * past the drawn lines draws them at once, so no frame shows a gap.
   */
  const scrolled = (): void => {
    if (!box?.isConnected || !model || !view || !current) return refresh();
    const l = linesOf(model, view);
    const first = lineAt(l, box.scrollTop);
    const last = lineAt(l, box.scrollTop + box.clientHeight);
    if (first < current.start || (last >= current.end && current.end < l.entries.length))
      return refresh();
    if (moveLater) return;
    moveLater = true;
    void nextTask().then(() => {
      moveLater = false;
      refresh();
      // Lays the moved lines out now, while the page waits for the next frame.
      void box?.scrollHeight;
    });
  };

  const follow = (list: HTMLElement | null): void => {
    if (list === box) return;
    box?.removeEventListener('scroll', scrolled);
    resize?.disconnect();
    box = list;
    if (!list) return;
    list.addEventListener('scroll', scrolled, { passive: true });
    const Observer = list.ownerDocument.defaultView?.ResizeObserver;
    if (Observer) {
      resize = new Observer(() => refresh());
      resize.observe(list);
    }
  };

  return {
    window(m, v) {
      model = m;
      view = v;
      const l = linesOf(m, v);
      // Another folder or search opens at its top.
      const scrollTop = box?.isConnected && v.listing === listing ? box.scrollTop : 0;
      listing = v.listing;
      const height = box?.isConnected && box.clientHeight > 0 ? box.clientHeight : FIRST_VIEW_PX;
      current = windowAt(l, scrollTop, height);
      return current;
    },
    drawn(root) {
      follow(root.querySelector<HTMLElement>(LIST_SCROLL));
      // The box may have grown or shrunk with the new screen.
      refresh();
    },
    reveal(id) {
      if (!box?.isConnected || !model || !view) return false;
      const l = linesOf(model, view);
      const at = l.entries.findIndex((e) => e.kind === 'row' && e.row.id === id);
      if (at < 0) return false;
      measure(box);
      const entry = l.entries[at]!;
      // A sticky heading covers the top of the view.
      const above = entry.kind === 'row' && entry.group ? headingPx : 0;
      const y = top(l, at);
      if (y - above < box.scrollTop) box.scrollTop = y - above;
      else if (y + rowPx > box.scrollTop + box.clientHeight)
        box.scrollTop = y + rowPx - box.clientHeight;
      refresh();
      return true;
    },
    dispose() {
      follow(null);
    },
  };
}
