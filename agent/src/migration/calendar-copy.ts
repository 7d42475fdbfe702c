/**
 * Copies the calendars of a migration source into the local calendar store,
 * a pass at a time. An event the source changed since the last pass is merged
 * property by property with the target's copy, so an edit made on the target
 * (a location, a reminder) survives a change made at the source (a summary).
 */

import {
  parseContentLine,
  parseICalendar,
  splitEscapedList,
} from '@voldrane/contract/ical/content';
import { readEvents, type CalendarEvent } from '@voldrane/contract/ical/records';
import { hash53Base36 } from '@voldrane/contract/hash53';
import type { CalendarItem, CollectionStore } from '../stores/calendars.ts';
import { errorName, readCalendarJournal, type CalendarCopyJournal } from './campaign-state.ts';

export const TARGET_PREFIX = 'lomerand:';

export interface SourceCalendar {
  id: string;
  displayName: string;
  color: string | null;
}

/** Where a pass reads calendars: a CalDAV server, a Google account, a Graph mailbox. */
export interface CalendarSource {
  listCalendars(): Promise<SourceCalendar[]>;
  listEvents(calendarId: string): Promise<{ events: CalendarEvent[]; unreadable: number }>;
}

export interface CalendarCopyReport {
  journal: CalendarCopyJournal;
  created: number;
  updated: number;
  unchanged: number;
  unreadable: number;
  /** Failed events plus calendars that could not be read. */
  failed: number;
  failedEventIds: string[];
  calendars: { id: string; readFailed: boolean; errorName?: string }[];
  errorName?: string;
}

/** The lines of one property key, in the order the event holds them. */
type Groups = Map<string, string[]>;

const PER_VALUE = new Set(['EXDATE', 'RDATE', 'CATEGORIES', 'RESOURCES']);
const PER_LINE = new Set(['ATTACH', 'COMMENT', 'CONTACT', 'RELATED-TO']);

function add(groups: Groups, key: string, lines: string[]): void {
  const held = groups.get(key);
  if (held) held.push(...lines);
  else groups.set(key, [...lines]);
}

/**
 * The event's content lines (its own BEGIN and END left out) grouped under
 * property keys: a nested component is one key named by its content, an
 * attendee by its address, list properties one key per value, lines that
 * may repeat one key per line, and the end of the event goes with its start.
 */
export function propertyGroups(eventLines: readonly string[]): Groups {
  const groups: Groups = new Map();
  for (let i = 0; i < eventLines.length; i++) {
    const line = eventLines[i]!;
    const begin = /^BEGIN:(.+)$/i.exec(line);
    if (begin) {
      let depth = 0;
      let j = i;
      for (; j < eventLines.length; j++) {
        if (/^BEGIN:/i.test(eventLines[j]!)) depth++;
        else if (/^END:/i.test(eventLines[j]!) && --depth === 0) break;
      }
      const block = eventLines.slice(i, j + 1);
      add(groups, `${begin[1]!.toUpperCase()}#${hash53Base36(block.join('\n'))}`, block);
      i = j;
      continue;
    }
    const parsed = parseContentLine(line);
    if (!parsed) {
      add(groups, line, [line]);
      continue;
    }
    const { name, value } = parsed;
    if (name === 'ATTENDEE') add(groups, `ATTENDEE#${hash53Base36(value.toLowerCase())}`, [line]);
    else if (PER_VALUE.has(name)) {
      const head = line.slice(0, line.length - value.length);
      for (const one of splitEscapedList(value))
        add(groups, `${name}#${hash53Base36(head + one)}`, [head + one]);
    } else if (PER_LINE.has(name)) add(groups, `${name}#${hash53Base36(line)}`, [line]);
    else if (name === 'DTEND' || name === 'DURATION') add(groups, 'DTSTART', [line]);
    else add(groups, name, [line]);
  }
  return groups;
}

function groupHashes(groups: Groups): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [key, lines] of groups) out[key] = hash53Base36(lines.join('\n'));
  return out;
}

/** The event's calendar split around its one VEVENT: header lines, the event's inner lines, footer. */
function splitEventText(text: string): { head: string[]; inner: string[]; tail: string[] } | null {
  const calendar = parseICalendar(text)[0];
  const event = calendar?.components.find((c) => c.name === 'VEVENT');
  if (!calendar || !event) return null;
  const lines = calendar.rawLines;
  const at = lines.findIndex(
    (l, i) => l === event.rawLines[0] && lines[i + 1] === event.rawLines[1],
  );
  if (at < 0) return null;
  return {
    head: lines.slice(0, at + 1),
    inner: event.rawLines.slice(1, -1),
    tail: lines.slice(at + event.rawLines.length - 1),
  };
}

/**
 * Merges by property: keys the source changed since `recorded` take the
 * source's lines (none when removed there), every other key keeps the
 * target's; target order first, then keys only the source has.
 */
export function mergeEventLines(
  source: Groups,
  target: Groups,
  sourceChanged: (key: string) => boolean,
): string[] {
  const out: string[] = [];
  for (const [key, lines] of target)
    out.push(...(sourceChanged(key) ? (source.get(key) ?? []) : lines));
  for (const [key, lines] of source) if (!target.has(key) && sourceChanged(key)) out.push(...lines);
  return out;
}

/**
 * The target's version of a changed source event. With a journal of its
 * properties, keys changed at the source win; without one (the journal was
 * lost), only what the target lacks is taken, so nothing edited there is
 * overwritten. Null when the merge does not read back as the same event.
 */
function mergedEvent(
  source: CalendarEvent,
  target: CalendarItem,
  recorded: Record<string, string> | undefined,
  calendarId: string,
): CalendarEvent | null {
  const s = splitEventText(source.icalendar);
  const t = typeof target.icalendar === 'string' ? splitEventText(target.icalendar) : null;
  if (!s || !t) return null;
  const sourceGroups = propertyGroups(s.inner);
  const targetGroups = propertyGroups(t.inner);
  const sourceHashes = groupHashes(sourceGroups);
  const changed = recorded
    ? (key: string) => sourceHashes[key] !== recorded[key]
    : (key: string) => !targetGroups.has(key);
  const lines = [...s.head, ...mergeEventLines(sourceGroups, targetGroups, changed), ...s.tail];
  const [first] = readEvents(lines.join('\r\n') + '\r\n', { calendarId });
  return first && first.id === source.id ? first : null;
}

const asTarget = (event: CalendarEvent, calendarId: string): CalendarItem =>
  ({ ...event, calendarId, caldavHref: null, caldavEtag: null }) as unknown as CalendarItem;

export async function copyCalendars(
  source: CalendarSource,
  target: CollectionStore,
  journalValue: unknown,
): Promise<CalendarCopyReport> {
  const journal = readCalendarJournal(journalValue);
  const report: CalendarCopyReport = {
    journal,
    created: 0,
    updated: 0,
    unchanged: 0,
    unreadable: 0,
    failed: 0,
    failedEventIds: [],
    calendars: [],
  };
  const firstError = (name: string) => {
    report.errorName ??= name;
  };
  const existing = new Set(target.listCollections().map((c) => c.id));
  for (const calendar of await source.listCalendars()) {
    const targetId = TARGET_PREFIX + calendar.id;
    if (!existing.has(targetId)) {
      target.saveCollection({
        id: targetId,
        displayName: calendar.displayName,
        color: calendar.color,
        caldavUrl: null,
        readOnly: false,
        visible: true,
      });
      existing.add(targetId);
    }
    let listed: { events: CalendarEvent[]; unreadable: number };
    try {
      listed = await source.listEvents(calendar.id);
    } catch (error) {
      const name = errorName(error);
      report.failed++;
      report.calendars.push({ id: calendar.id, readFailed: true, errorName: name });
      firstError(name);
      continue;
    }
    report.calendars.push({ id: calendar.id, readFailed: false });
    report.unreadable += listed.unreadable;
    const textHashes = (journal.calendars[calendar.id] ??= {});
    const propertyHashes = (journal.properties[calendar.id] ??= {});
    for (const event of listed.events) {
      const textHash = hash53Base36(event.icalendar);
      const held = target.getItem(targetId, event.id);
      const record = () => {
        textHashes[event.id] = textHash;
        const inner = splitEventText(event.icalendar)?.inner ?? [];
        propertyHashes[event.id] = groupHashes(propertyGroups(inner));
      };
      if (textHashes[event.id] === textHash) {
        report.unchanged++;
        continue;
      }
      if (held && held.icalendar === event.icalendar) {
        record();
        report.unchanged++;
        continue;
      }
      try {
        const merged = held ? mergedEvent(event, held, propertyHashes[event.id], targetId) : null;
        target.saveItem(targetId, asTarget(merged ?? event, targetId));
        record();
        if (held) report.updated++;
        else report.created++;
      } catch (error) {
        report.failed++;
        report.failedEventIds.push(event.id);
        firstError(errorName(error));
      }
    }
  }
  return report;
}
