// The time grid of the day and week views: where each timed event sits, the
// lanes of events that overlap, and the hours the grid shows.

export const MIN_EVENT_MINUTES = 25;
export const GROUP_MINUTES = 15;
export const MAX_INDENT = 3;

export type GridItem = { id: string; start: number; end: number };
export type PlacedItem = GridItem & {
  top: number;
  height: number;
  lane: number;
  lanes: number;
  indent: number;
};

type Group = { start: number; indent: number; ends: number[]; members: PlacedItem[] };

/**
 * Places a day's timed items (minutes from midnight, clamped to the day): at
 * least 25 minutes tall; an item starting within 15 minutes of an open group's
 * start takes that group's first free lane, another opens a group indented one
 * step further (at most three).
 */
export function layoutDay(items: readonly GridItem[]): PlacedItem[] {
  const sorted = [...items].sort((a, b) => a.start - b.start || b.end - a.end);
  const placed: PlacedItem[] = [];
  let open: Group[] = [];
  for (const item of sorted) {
    const top = Math.max(0, Math.min(1440, item.start));
    const bottom = Math.max(top + MIN_EVENT_MINUTES, Math.min(1440, item.end));
    open = open.filter((g) => g.ends.some((end) => end > top));
    const group = open.length ? open[open.length - 1]! : null;
    let target: Group;
    let lane: number;
    if (group && top - group.start < GROUP_MINUTES) {
      target = group;
      lane = group.ends.findIndex((end) => end <= top);
      if (lane < 0) lane = group.ends.length;
    } else {
      const deepest = open.reduce((n, g) => Math.max(n, g.indent), -1);
      target = {
        start: top,
        indent: open.length ? Math.min(MAX_INDENT, deepest + 1) : 0,
        ends: [],
        members: [],
      };
      open.push(target);
      lane = 0;
    }
    target.ends[lane] = bottom;
    const entry: PlacedItem = {
      ...item,
      top,
      height: bottom - top,
      lane,
      lanes: 1,
      indent: target.indent,
    };
    target.members.push(entry);
    for (const m of target.members) m.lanes = target.ends.length;
    placed.push(entry);
  }
  return placed;
}

/**
 * The hours shown: the work hours widened to the earliest start and latest end
 * of the shown timed items, in whole hours, at least one.
 */
export function visibleHours(
  work: { start: number; end: number },
  items: readonly GridItem[],
): { start: number; end: number } {
  let start = work.start;
  let end = work.end;
  for (const i of items) {
    const s = Math.max(0, i.start);
    start = Math.min(start, s);
    end = Math.max(end, Math.min(1440, Math.max(i.end, s + MIN_EVENT_MINUTES)));
  }
  const from = Math.floor(start / 60);
  const to = Math.max(from + 1, Math.ceil(end / 60));
  return { start: from, end: Math.min(24, to) };
}
