/** Grouping messages by sender and by thread. */

import { runSteps, type Steps } from './steps.ts';
import type { Group, GroupKind, NormalizedMessage, Participant } from './types.ts';

export function participantLabel(participant: Participant): string {
  const name = participant.name?.trim();
  return name ? `${name} <${participant.address}>` : participant.address;
}

/** Orders two dates; dates that do not parse are compared as text. */
function byTime(ta: number, tb: number, a: string, b: string): number {
  if (Number.isNaN(ta) || Number.isNaN(tb)) return a < b ? -1 : a > b ? 1 : 0;
  return ta - tb;
}

function byDate(a: NormalizedMessage, b: NormalizedMessage): number {
  return byTime(Date.parse(a.date), Date.parse(b.date), a.date, b.date);
}

/** Builds groups in the order their keys first appear, messages by ascending date. */
export function collectGroups(
  kind: GroupKind,
  messages: readonly NormalizedMessage[],
  keyOf: (m: NormalizedMessage) => { key: string; label: string } | undefined,
): Group[] {
  return runSteps(collectGroupsInSteps(kind, messages, keyOf, Infinity));
}

/**
 * As `collectGroups`, handing back (`yield`) after about `step` messages
 * keyed or sorted, so that a caller holding other work can let it run.
 */
export function* collectGroupsInSteps(
  kind: GroupKind,
  messages: readonly NormalizedMessage[],
  keyOf: (m: NormalizedMessage) => { key: string; label: string } | undefined,
  step: number,
): Steps<Group[]> {
  // Each date is parsed once, as the message is keyed, rather than at every comparison.
  const groups = new Map<string, { label: string; dated: { m: NormalizedMessage; t: number }[] }>();
  let work = 0;
  for (const m of messages) {
    const id = keyOf(m);
    if (id) {
      const dated = { m, t: Date.parse(m.date) };
      const group = groups.get(id.key);
      if (group) group.dated.push(dated);
      else groups.set(id.key, { label: id.label, dated: [dated] });
    }
    if (++work >= step) {
      work = 0;
      yield;
    }
  }
  const out: Group[] = [];
  for (const [key, g] of groups) {
    g.dated.sort((a, b) => byTime(a.t, b.t, a.m.date, b.m.date));
    out.push({ kind, key, label: g.label, messages: g.dated.map((d) => d.m) });
    work += g.dated.length;
    if (work >= step) {
      work = 0;
      yield;
    }
  }
  return out;
}

const senderKey = (m: NormalizedMessage) => ({
  key: `${m.channel}:${m.from.address.toLowerCase()}`,
  label: participantLabel(m.from),
});

const threadKey = (m: NormalizedMessage) =>
  m.threadId === undefined || m.threadId === ''
    ? undefined
    : { key: m.threadId, label: m.subject?.trim() || participantLabel(m.from) };

/** The same person by mail and by SMS stays two groups. */
export function groupBySender(messages: readonly NormalizedMessage[]): Group[] {
  return collectGroups('sender', messages, senderKey);
}

/** Messages without a thread id are left out. */
export function groupByThread(messages: readonly NormalizedMessage[]): Group[] {
  return collectGroups('thread', messages, threadKey);
}

/** As `groupBySender` or `groupByThread`, handing back after about `step` messages. */
export function groupInSteps(
  kind: 'sender' | 'thread',
  messages: readonly NormalizedMessage[],
  step: number,
): Steps<Group[]> {
  return collectGroupsInSteps(kind, messages, kind === 'sender' ? senderKey : threadKey, step);
}

export { byDate as compareMessageDates };
