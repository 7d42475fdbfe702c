// iCalendar content lines and components (RFC 5545 §3.1): unfolding, splitting
// a line into name, parameters and value, nesting BEGIN/END, escapes, folding.
// Shared by the agent and the web interface, so it must stay free of Node APIs.

export type ContentLine = {
  name: string;
  params: [string, string][];
  value: string;
};

export type Component = {
  name: string;
  properties: ContentLine[];
  components: Component[];
  // The unfolded lines of the component, its own BEGIN and END and every
  // nested component's lines included.
  rawLines: string[];
};

/**
 * Joins continuation lines and drops empty lines. A continuation after empty
 * lines still continues the line before them, as some older exporters wrote
 * a property's name and its value apart.
 */
export function unfoldLines(text: string): string[] {
  return text
    .replace(/(?:\r?\n)+[ \t]/g, '')
    .split(/\r?\n|\r/)
    .filter((line) => line !== '');
}

/** Index of the first character `ch` that is not inside double quotes, or -1. */
function indexOutsideQuotes(text: string, ch: string, from = 0): number {
  let quoted = false;
  for (let i = from; i < text.length; i++) {
    const c = text[i];
    if (c === '"') quoted = !quoted;
    else if (c === ch && !quoted) return i;
  }
  return -1;
}

function splitOutsideQuotes(text: string, ch: string): string[] {
  const parts: string[] = [];
  let start = 0;
  for (;;) {
    const at = indexOutsideQuotes(text, ch, start);
    if (at < 0) break;
    parts.push(text.slice(start, at));
    start = at + 1;
  }
  parts.push(text.slice(start));
  return parts;
}

function unquote(value: string): string {
  return value.length >= 2 && value.startsWith('"') && value.endsWith('"')
    ? value.slice(1, -1)
    : value;
}

/** Splits one unfolded line; null when it has no unquoted colon or no name. */
export function parseContentLine(line: string): ContentLine | null {
  const colon = indexOutsideQuotes(line, ':');
  if (colon < 0) return null;
  const [head = '', ...rawParams] = splitOutsideQuotes(line.slice(0, colon), ';');
  const name = head.trim().toUpperCase();
  if (name === '') return null;
  const params: [string, string][] = [];
  for (const raw of rawParams) {
    const eq = raw.indexOf('=');
    const pname = (eq < 0 ? raw : raw.slice(0, eq)).trim().toUpperCase();
    if (pname === '') continue;
    params.push([pname, eq < 0 ? '' : unquote(raw.slice(eq + 1))]);
  }
  return { name, params, value: line.slice(colon + 1) };
}

/**
 * A parameter value as written: double quotes and line breaks, which no
 * value can hold, dropped; the rest quoted when it holds ";", ":" or ",",
 * which would otherwise end it. iCalendar and vCard write them alike.
 */
export function paramValue(text: string): string {
  const clean = text.replace(/["\r\n]/g, '');
  return /[;:,]/.test(clean) ? `"${clean}"` : clean;
}

/** The first value of parameter `name` (upper case), or null. */
export function param(line: ContentLine, name: string): string | null {
  for (const [n, v] of line.params) if (n === name) return v;
  return null;
}

/** How deeply components may nest; real calendars use three or four levels. */
export const MAX_COMPONENT_DEPTH = 32;

export class InvalidICalendarError extends Error {
  override name = 'InvalidICalendarError';
}

/**
 * A component whose raw lines are the run of `kept` from its BEGIN to its END
 * (to the last line when it is never closed), cut out on first use.
 */
function openComponent(name: string, kept: readonly string[], start: number) {
  let end = -1;
  let raw: string[] | null = null;
  const comp: Component = {
    name,
    properties: [],
    components: [],
    get rawLines() {
      return (raw ??= kept.slice(start, end < 0 ? kept.length : end + 1));
    },
  };
  return { comp, close: (at: number) => void (end = at) };
}

/**
 * Reads iCalendar text into its top-level components. Content it cannot read
 * is skipped; only nesting deeper than MAX_COMPONENT_DEPTH is refused
 * (InvalidICalendarError). Each line is kept once, however deeply it sits.
 */
export function parseICalendar(text: string): Component[] {
  const steps = parseSteps(text, Infinity);
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
  }
}

/** Lines read between two pauses of `parseICalendarInSlices`. */
const LINES_PER_SLICE = 4_000;

/**
 * The same reading, pausing every few thousand lines (`pause` gives the
 * caller's other work its turn): a published calendar of a few megabytes is
 * read without holding everything else up.
 */
export async function parseICalendarInSlices(
  text: string,
  pause: () => Promise<void>,
): Promise<Component[]> {
  const steps = parseSteps(text, LINES_PER_SLICE);
  for (;;) {
    const step = steps.next();
    if (step.done) return step.value;
    await pause();
  }
}

function* parseSteps(text: string, linesPerStep: number): Generator<void, Component[]> {
  const top: Component[] = [];
  const kept: string[] = [];
  const open: ReturnType<typeof openComponent>[] = [];
  let read = 0;
  for (const line of unfoldLines(text)) {
    if (++read % linesPerStep === 0) yield;
    const parsed = parseContentLine(line);
    if (!parsed) continue;
    const current = open[open.length - 1];
    if (parsed.name === 'BEGIN') {
      if (open.length >= MAX_COMPONENT_DEPTH) {
        throw new InvalidICalendarError(
          `Calendrier illisible : plus de ${MAX_COMPONENT_DEPTH} composants imbriqués (BEGIN sans END).`,
        );
      }
      const opened = openComponent(parsed.value.trim().toUpperCase(), kept, kept.length);
      if (current) current.comp.components.push(opened.comp);
      else top.push(opened.comp);
      open.push(opened);
      kept.push(line);
    } else if (parsed.name === 'END') {
      if (!current) continue;
      kept.push(line);
      current.close(kept.length - 1);
      open.pop();
    } else {
      if (!current) continue;
      current.comp.properties.push(parsed);
      kept.push(line);
    }
  }
  return top;
}

export function props(comp: Component, name: string): ContentLine[] {
  return comp.properties.filter((p) => p.name === name);
}

export function prop(comp: Component, name: string): ContentLine | null {
  return comp.properties.find((p) => p.name === name) ?? null;
}

export function unescapeText(value: string): string {
  return value.replace(/\\([nN,;\\])/g, (_, c: string) => (c === 'n' || c === 'N' ? '\n' : c));
}

export function escapeText(text: string): string {
  return text
    .replace(/\\/g, '\\\\')
    .replace(/;/g, '\\;')
    .replace(/,/g, '\\,')
    .replace(/\r\n|\r|\n/g, '\\n');
}

/** A text property's unescaped, trimmed value; null when absent or blank. */
export function textValue(comp: Component, name: string): string | null {
  const line = prop(comp, name);
  if (!line) return null;
  const text = unescapeText(line.value).trim();
  return text === '' ? null : text;
}

/** Splits a list value at commas that no backslash escapes. */
export function splitEscapedList(value: string): string[] {
  const items: string[] = [];
  let current = '';
  for (let i = 0; i < value.length; i++) {
    const c = value[i] as string;
    if (c === '\\' && i + 1 < value.length) {
      current += c + value[i + 1];
      i++;
    } else if (c === ',') {
      items.push(current);
      current = '';
    } else current += c;
  }
  items.push(current);
  return items;
}

/** The distinct non-empty names of every CATEGORIES line, in order. */
export function readCategories(comp: Component): string[] {
  const seen = new Set<string>();
  for (const line of props(comp, 'CATEGORIES')) {
    for (const item of splitEscapedList(line.value)) {
      const name = unescapeText(item).trim();
      if (name !== '') seen.add(name);
    }
  }
  return [...seen];
}

/** The CATEGORIES line for the given names, or null when none is left. */
export function categoriesLine(names: readonly string[]): string | null {
  const distinct = [...new Set(names.map((n) => n.trim()).filter((n) => n !== ''))];
  return distinct.length === 0 ? null : `CATEGORIES:${distinct.map(escapeText).join(',')}`;
}

function utf8Length(codePoint: number): number {
  return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

/**
 * Cuts a line so no physical line exceeds 75 octets of UTF-8 (continuations
 * carry a leading blank and 74 octets), never inside a character.
 */
export function foldLine(line: string): string {
  // Three octets per UTF-16 unit at most, so short lines need no counting.
  if (line.length * 3 <= 75) return line;
  const pieces: string[] = [];
  let current = '';
  let size = 0;
  let limit = 75;
  for (const ch of line) {
    const bytes = utf8Length(ch.codePointAt(0) as number);
    if (size + bytes > limit && current !== '') {
      pieces.push(current);
      current = '';
      size = 0;
      limit = 74;
    }
    current += ch;
    size += bytes;
  }
  pieces.push(current);
  return pieces.join('\r\n ');
}

/** Folds every line and joins them with CRLF, ending with CRLF. */
export function joinLines(lines: readonly string[]): string {
  return lines.map(foldLine).join('\r\n') + '\r\n';
}

/** Zones this small in all are copied into every item, as calendars usually carry one or two. */
export const SMALL_ZONES_CHARS = 8 * 1024;
/** What one read may spend on zone copies in all, whatever the calendar. */
export const ZONE_COPY_BUDGET = 64 * 1024 * 1024;

type CalendarZones = {
  zones: { tzid: string; lines: string[]; size: number }[];
  all: boolean;
  left: number;
};

const zonesByCalendar = new WeakMap<Component, CalendarZones>();

/**
 * The calendar's time zones, listed once per read calendar rather than per
 * item, one definition per TZID: a published calendar may repeat its zone
 * beside every event, and its first definition is the one read.
 */
function calendarZones(calendar: Component): CalendarZones {
  let found = zonesByCalendar.get(calendar);
  if (!found) {
    const byTzid = new Map<string, Component>();
    for (const c of calendar.components) {
      if (c.name !== 'VTIMEZONE') continue;
      const tzid = (prop(c, 'TZID')?.value ?? '').trim();
      if (!byTzid.has(tzid)) byTzid.set(tzid, c);
    }
    const zones = [...byTzid].map(([tzid, tz]) => {
      const lines = tz.rawLines;
      const size = lines.reduce((sum, l) => sum + l.length + 2, 0);
      return { tzid, lines, size };
    });
    const total = zones.reduce((sum, z) => sum + z.size, 0);
    found = { zones, all: total <= SMALL_ZONES_CHARS, left: ZONE_COPY_BUDGET };
    zonesByCalendar.set(calendar, found);
  }
  return found;
}

/** The TZID parameters of an item's lines, nested components included. */
function zoneNames(item: Component): Set<string> {
  const names = new Set<string>();
  const pending = [item];
  for (let comp = pending.pop(); comp; comp = pending.pop()) {
    for (const line of comp.properties) {
      const tzid = param(line, 'TZID');
      if (tzid !== null) names.add(tzid.trim());
    }
    pending.push(...comp.components);
  }
  return names;
}

/**
 * The calendar text of one item: the calendar's identification lines, its
 * time zones, then the item's own raw lines. A calendar with many or large
 * zones gives each item only the zones it names, and one read copies zones up
 * to a budget: a calendar of a thousand zones and a thousand events must not
 * store a million zones. Zones are read by name, so a zone left out changes
 * no time. `addedUid` is written into an item that came without one.
 */
export function componentText(
  calendar: Component,
  item: Component,
  addedUid: string | null = null,
): string {
  const lines = ['BEGIN:VCALENDAR'];
  for (const p of calendar.properties) {
    if (['PRODID', 'VERSION', 'CALSCALE', 'METHOD'].includes(p.name)) {
      lines.push(`${p.name}:${p.value}`);
    }
  }
  const zones = calendarZones(calendar);
  const named = zones.all || zones.zones.length === 0 ? null : zoneNames(item);
  for (const zone of zones.zones) {
    if (named && !named.has(zone.tzid)) continue;
    if (zone.size > zones.left) continue;
    zones.left -= zone.size;
    for (const line of zone.lines) lines.push(line);
  }
  item.rawLines.forEach((line, i) => {
    lines.push(line);
    if (i === 0 && addedUid !== null) lines.push(`UID:${escapeText(addedUid)}`);
  });
  lines.push('END:VCALENDAR');
  return joinLines(lines);
}
