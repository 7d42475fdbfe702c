// Conversation clean-up: messages whose own text a later reply quotes whole
// are removed (to the trash or the archive), unless the user keeps them.

import { redundantMessages, type ThreadMessage } from '../mail/content-checks.ts';
import { referenceList, type MessageSummary } from './summary.ts';

export interface CleanupKeeps {
  unread: boolean;
  flagged: boolean;
  tagged: boolean;
  pinned: boolean;
}

export function normalizeCleanupKeeps(stored: unknown): CleanupKeeps {
  const s = (stored && typeof stored === 'object' ? stored : {}) as Record<string, unknown>;
  return {
    unread: s.unread !== false,
    flagged: s.flagged !== false,
    tagged: s.tagged !== false,
    pinned: s.pinned !== false,
  };
}

export function isKept(
  m: MessageSummary,
  keeps: CleanupKeeps,
  pinnedIds: ReadonlySet<string>,
): boolean {
  if (m.hasAttachments) return true;
  if (keeps.unread && !m.seen) return true;
  if (keeps.flagged && m.flagged) return true;
  if (keeps.tagged && (m.tags?.length ?? 0) > 0) return true;
  if (keeps.pinned && !!m.messageId && pinnedIds.has(m.messageId)) return true;
  return false;
}

/** The messages to read: those related by References or In-Reply-To to a message that is not kept. */
export function cleanupCandidates(
  messages: readonly MessageSummary[],
  keeps: CleanupKeeps,
  pinnedIds: ReadonlySet<string>,
): MessageSummary[] {
  const byHeader = new Map<string, MessageSummary>();
  for (const m of messages) if (m.messageId) byHeader.set(m.messageId, m);
  const related = new Set<string>();
  for (const m of messages) {
    const parents = [m.inReplyTo, ...referenceList(m.references)]
      .filter((h): h is string => !!h)
      .map((h) => byHeader.get(h))
      .filter((p): p is MessageSummary => !!p && p !== m);
    for (const p of parents) {
      if (isKept(p, keeps, pinnedIds)) continue;
      related.add(p.id);
      related.add(m.id);
    }
  }
  return messages.filter((m) => related.has(m.id));
}

/**
 * The ids to remove: of the candidates read with their bodies, those whose
 * own text a later reply quotes entirely, and that are not kept.
 */
export async function cleanupPlan(
  messages: readonly MessageSummary[],
  keeps: CleanupKeeps,
  pinnedIds: ReadonlySet<string>,
  readBody: (m: MessageSummary) => Promise<{ text?: string | null; html?: string | null }>,
): Promise<string[]> {
  const candidates = cleanupCandidates(messages, keeps, pinnedIds);
  if (candidates.length === 0) return [];
  const thread: ThreadMessage[] = [];
  for (const m of candidates) {
    const body = await readBody(m);
    thread.push({
      id: m.id,
      messageId: m.messageId ?? null,
      inReplyTo: m.inReplyTo ?? null,
      references: referenceList(m.references),
      date: m.date ?? '',
      hasAttachments: m.hasAttachments === true,
      text: body.text ?? null,
      html: body.html ?? null,
    });
  }
  const byId = new Map(candidates.map((m) => [m.id, m]));
  return redundantMessages(thread).filter((id) => !isKept(byId.get(id)!, keeps, pinnedIds));
}
