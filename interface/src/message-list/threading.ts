// Conversations: messages joined by In-Reply-To and References, and the
// rest by their subject once reply and forward prefixes are taken off.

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

function byDateAscending(a: MessageSummary, b: MessageSummary): number {
  const ta = timeOf(a.date);
  const tb = timeOf(b.date);
  const da = Number.isNaN(ta) ? -Infinity : ta;
  const db = Number.isNaN(tb) ? -Infinity : tb;
  return da - db || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
}

/** Groups messages into conversations, newest conversation first. */
export function buildThreads(messages: readonly MessageSummary[]): MessageThread[] {
  const byHeader = new Map<string, number>();
  messages.forEach((m, i) => {
    if (m.messageId && !byHeader.has(m.messageId)) byHeader.set(m.messageId, i);
  });
  const parent = messages.map((_, i) => i);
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
  const linked = new Array<boolean>(messages.length).fill(false);
  messages.forEach((m, i) => {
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
    if (target === undefined) return;
    linked[i] = true;
    linked[target] = true;
    join(target, i);
  });
  const bySubject = new Map<string, number>();
  messages.forEach((m, i) => {
    if (linked[i]) return;
    const key = normalizedSubject(m.subject);
    if (!key) return;
    const first = bySubject.get(key);
    if (first === undefined) bySubject.set(key, i);
    else join(first, i);
  });
  const groups = new Map<number, MessageSummary[]>();
  messages.forEach((m, i) => {
    const r = root(i);
    const list = groups.get(r);
    if (list) list.push(m);
    else groups.set(r, [m]);
  });
  const threads: MessageThread[] = [];
  for (const members of groups.values()) {
    members.sort(byDateAscending);
    const oldest = members[0]!;
    const newest = members[members.length - 1]!;
    threads.push({
      id: oldest.id,
      subject: oldest.subject ?? '',
      messageIds: members.map((m) => m.id),
      latestDate: newest.date ?? '',
      unreadCount: members.filter((m) => !m.seen).length,
      hasFlagged: members.some((m) => m.flagged === true),
      hasAttachments: members.some((m) => m.hasAttachments === true),
    });
  }
  const latest = (t: MessageThread) => {
    const v = timeOf(t.latestDate);
    return Number.isNaN(v) ? -Infinity : v;
  };
  threads.sort((a, b) => latest(b) - latest(a));
  return threads;
}
