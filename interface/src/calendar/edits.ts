// Editing an item's iCalendar text in place: only the properties that changed
// are replaced, so other applications' properties, zones and alarms survive.
import {
  joinLines,
  parseContentLine,
  parseICalendar,
  unfoldLines,
  type Component,
} from '@voldrane/contract/ical/content';

/** New lines per property name; an empty list removes the property. */
export type PropertyChanges = ReadonlyMap<string, readonly string[]>;

/** Decides for each nested component (an alarm, say) whether it stays. */
export type NestedFilter = (component: Component) => boolean;

function lineName(line: string): string | null {
  return parseContentLine(line)?.name ?? null;
}

/**
 * Rewrites one component's lines (BEGIN and END included): at its own level the
 * first occurrence of a changed property takes all the new lines and later ones
 * are dropped; absent properties and `added` lines go before its END.
 */
export function replaceProperties(
  lines: readonly string[],
  changes: PropertyChanges,
  keepNested: NestedFilter = () => true,
  added: readonly string[] = [],
): string[] {
  const out: string[] = [];
  const done = new Set<string>();
  let depth = 0;
  let nested: string[] = [];
  for (const line of lines) {
    const name = lineName(line);
    if (depth >= 2) {
      nested.push(line);
      if (name === 'BEGIN') depth++;
      else if (name === 'END') {
        depth--;
        if (depth === 1) {
          const [comp] = parseICalendar(nested.join('\r\n'));
          if (!comp || keepNested(comp)) out.push(...nested);
          nested = [];
        }
      }
      continue;
    }
    if (name === 'BEGIN') {
      depth++;
      if (depth === 2) nested = [line];
      else out.push(line);
      continue;
    }
    if (name === 'END' && depth === 1) {
      for (const [prop, newLines] of changes) if (!done.has(prop)) out.push(...newLines);
      out.push(...added, line);
      depth = 0;
      continue;
    }
    if (depth === 1 && name !== null && changes.has(name)) {
      if (!done.has(name)) out.push(...(changes.get(name) ?? []));
      done.add(name);
      continue;
    }
    out.push(line);
  }
  return out;
}

/** Where one item sits among a text's unfolded lines. */
export type ItemSpan = { lines: string[]; begin: number; end: number; item: Component };

/** Finds the first item of `kind` inside a VCALENDAR that `match` accepts. */
export function findItem(
  text: string,
  kind: string,
  match: (item: Component) => boolean,
): ItemSpan | null {
  const lines = unfoldLines(text);
  let depth = 0;
  let begin = -1;
  for (let i = 0; i < lines.length; i++) {
    const parsed = parseContentLine(lines[i] as string);
    if (!parsed) continue;
    if (parsed.name === 'BEGIN') {
      depth++;
      if (depth === 2 && parsed.value.trim().toUpperCase() === kind) begin = i;
    } else if (parsed.name === 'END' && depth > 0) {
      if (depth === 2 && begin >= 0) {
        const [item] = parseICalendar(lines.slice(begin, i + 1).join('\r\n'));
        if (item && match(item)) return { lines, begin, end: i, item };
        begin = -1;
      }
      depth--;
    }
  }
  return null;
}

/** The text with the item's lines replaced, every line folded again. */
export function spliceItem(span: ItemSpan, itemLines: readonly string[]): string {
  return joinLines([
    ...span.lines.slice(0, span.begin),
    ...itemLines,
    ...span.lines.slice(span.end + 1),
  ]);
}
