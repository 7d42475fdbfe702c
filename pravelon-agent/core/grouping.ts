/** Grouping messages by sender and by thread. */

import type { Group, GroupKind, NormalizedMessage, Participant } from './types.ts';

export function participantLabel(participant: Participant): string {
  const name = participant.name?.trim();
  return name ? `${name} <${participant.address}>` : participant.address;
}

function byDate(a: NormalizedMessage, b: NormalizedMessage): number {
  const ta = Date.parse(a.date);
  const tb = Date.parse(b.date);
  if (Number.isNaN(ta) || Number.isNaN(tb)) return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
  return ta - tb;
}

/** Builds groups in the order their keys first appear, messages by ascending date. */
export function collectGroups(
  kind: GroupKind,
  messages: readonly NormalizedMessage[],
  keyOf: (m: NormalizedMessage) => { key: string; label: string } | undefined,
): Group[] {
  const groups = new Map<string, { label: string; messages: NormalizedMessage[] }>();
  for (const m of messages) {
    const id = keyOf(m);
    if (!id) continue;
    const group = groups.get(id.key);
    if (group) group.messages.push(m);
    else groups.set(id.key, { label: id.label, messages: [m] });
  }
  return [...groups].map(([key, g]) => ({
    kind,
    key,
    label: g.label,
    messages: g.messages.sort(byDate),
  }));
}

/** The same person by mail and by SMS stays two groups. */
export function groupBySender(messages: readonly NormalizedMessage[]): Group[] {
  return collectGroups('sender', messages, (m) => ({
    key: `${m.channel}:${m.from.address.toLowerCase()}`,
    label: participantLabel(m.from),
  }));
}

/** Messages without a thread id are left out. */
export function groupByThread(messages: readonly NormalizedMessage[]): Group[] {
  return collectGroups('thread', messages, (m) =>
    m.threadId === undefined || m.threadId === ''
      ? undefined
      : { key: m.threadId, label: m.subject?.trim() || participantLabel(m.from) },
  );
}

export { byDate as compareMessageDates };
