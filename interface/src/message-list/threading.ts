// Conversations: messages joined by In-Reply-To and References, and the
// rest by their subject once reply and forward prefixes are taken off.

import { runAtOnce, SLICE_ITEMS, sortSliced, type Sliced } from './slices.ts';
import { referenceList, timeOf, type MessageSummary } from './summary.ts';

export interface MessageThread {
  id: string;
  subject: string;
  messageIds: string[];
  latestDate: string;
  unreadCount: number;
  hasFlagged: boolean;
  hasAttachments: boolean;
}

// Reply and forward prefixes of the languages our users write in.
const PREFIXES = [
  're',
  'rép',
  'fw',
  'fwd',
  'tr',
  'aw',
  'wg',
  'sv',
  'vb',
  'vs',
  'vl',
  'rv',
  'res',
  'enc',
  'odp',
  'pd',
  'antw',
  'doorst',
  'rif',
  'odg',
  'vá',
  'atb',
  'ats',
  'απ',
  'σχετ',
  'πρθ',
  'отг',
  'преп',
  'ві',
  'пересл',
];
const PREFIX = new RegExp(
  `^\\s*(?:${PREFIXES.join('|')})\\s*(?:\\[\\d{1,2}\\]|\\(\\d{1,2}\\))?\\s*:`,
  'iu',
);

const subjectMemo = new Map<string, string>();

/** The subject without its leading reply/forward prefixes, trimmed and lower-cased. */
export function normalizedSubject(subject: string | undefined): string {
  const text = subject ?? '';
  const known = subjectMemo.get(text);
  if (known !== undefined) return known;
  let rest = text;
  for (let m = PREFIX.exec(rest); m; m = PREFIX.exec(rest)) rest = rest.slice(m[0].length);
  const value = rest.trim().toLowerCase();
  if (subjectMemo.size >= 100_000) subjectMemo.clear();
  subjectMemo.set(text, value);
  return value;
}

/** Groups messages into conversations, newest conversation first. */
export function buildThreads(messages: readonly MessageSummary[]): MessageThread[] {
  return runAtOnce(buildThreadsSliced(messages));
}

/** `buildThreads` in steps (see slices.ts). */
export function* buildThreadsSliced(messages: readonly MessageSummary[]): Sliced<MessageThread[]> {
  const count = messages.length;
  const pause = (i: number) => i % SLICE_ITEMS === SLICE_ITEMS - 1;
  // Dates read once: an unreadable date sorts before every other.
  const times = new Float64Array(count);
  const byHeader = new Map<string, number>();
  for (let i = 0; i < count; i += 1) {
    const m = messages[i]!;
    const t = timeOf(m.date);
    times[i] = Number.isNaN(t) ? -Infinity : t;
    if (m.messageId && !byHeader.has(m.messageId)) byHeader.set(m.messageId, i);
    if (pause(i)) yield;
  }
  const parent = new Int32Array(count);
  for (let i = 0; i < count; i += 1) parent[i] = i;
  const root = (i: number): number => {
    while (parent[i] !== i) {
      parent[i] = parent[parent[i]!]!;
      i = parent[i]!;
    }
    return i;
  };
  const join = (a: number, b: number) => {
    const ra = root(a);
    const rb = root(b);
    if (ra !== rb) parent[rb] = ra;
  };
  const linked = new Uint8Array(count);
  for (let i = 0; i < count; i += 1) {
    if (pause(i)) yield;
    const m = messages[i]!;
    let target: number | undefined;
    if (m.inReplyTo) target = byHeader.get(m.inReplyTo);
    if (target === undefined || target === i) {
      target = undefined;
      const refs = referenceList(m.references);
      for (let k = refs.length - 1; k >= 0; k -= 1) {
        const at = byHeader.get(refs[k]!);
        if (at !== undefined && at !== i) {
          target = at;
          break;
        }
      }
    }
    if (target === undefined) continue;
    linked[i] = 1;
    linked[target] = 1;
    join(target, i);
  }
  const bySubject = new Map<string, number>();
  for (let i = 0; i < count; i += 1) {
    if (pause(i)) yield;
    if (linked[i]) continue;
    const key = normalizedSubject(messages[i]!.subject);
    if (!key) continue;
    const first = bySubject.get(key);
    if (first === undefined) bySubject.set(key, i);
    else join(first, i);
  }
  const groups = new Map<number, number[]>();
  for (let i = 0; i < count; i += 1) {
    const r = root(i);
    const list = groups.get(r);
    if (list) list.push(i);
    else groups.set(r, [i]);
    if (pause(i)) yield;
  }
  // Oldest first within a conversation; equal dates by id.
  const ascending = (a: number, b: number) => {
    const ia = messages[a]!.id;
    const ib = messages[b]!.id;
    return times[a]! - times[b]! || (ia < ib ? -1 : ia > ib ? 1 : 0);
  };
  const threads: { thread: MessageThread; latest: number }[] = [];
  for (const list of groups.values()) {
    const order = list.length > 1 ? yield* sortSliced(list, ascending) : list;
    const members = order.map((i) => messages[i]!);
    const oldest = members[0]!;
    const newest = members[members.length - 1]!;
    threads.push({
      thread: {
        id: oldest.id,
        subject: oldest.subject ?? '',
        messageIds: members.map((m) => m.id),
        latestDate: newest.date ?? '',
        unreadCount: members.filter((m) => !m.seen).length,
        hasFlagged: members.some((m) => m.flagged === true),
        hasAttachments: members.some((m) => m.hasAttachments === true),
      },
      latest: times[order[order.length - 1]!]!,
    });
    if (pause(threads.length)) yield;
  }
  const sorted = yield* sortSliced(threads, (a, b) => b.latest - a.latest);
  return sorted.map((t) => t.thread);
}
