// Batch operations on checked rows: moves grouped by account and
// destination, flag changes per account, each refusal counted, run one
// batch after another.

import { agentErrorText } from '../host/agent-caller.ts';
import { catalogueText } from '../host/page-refusal.ts';
import type { AgentClient } from '../host/agent-client.ts';

export interface BatchTarget {
  accountId: string;
  /** The agent's message id (not the unified one). */
  id: string;
  folder?: string;
  /** The Message-ID header, for undo. */
  messageId?: string;
}

export interface BatchOutcome {
  total: number;
  failed: number;
  reasons: string[];
  /** Targets whose change the server took. */
  done: BatchTarget[];
}

function failedIds(answer: unknown): string[] {
  const failed = (answer as { failed?: unknown } | null)?.failed;
  return Array.isArray(failed) ? failed.filter((f): f is string => typeof f === 'string') : [];
}

function groupBy<T>(items: readonly T[], key: (item: T) => string): Map<string, T[]> {
  const out = new Map<string, T[]>();
  for (const item of items) {
    const k = key(item);
    const list = out.get(k);
    if (list) list.push(item);
    else out.set(k, [item]);
  }
  return out;
}

/** A grouped call's refusals counted, in the catalogue's words. */
function refusedByServer(
  key: string,
  count: number,
  group: readonly BatchTarget[],
  options: BatchOptions,
): string {
  return catalogueText(options.t ?? ((k: string) => k), key, {
    count: String(count),
    total: String(group.length),
  });
}

export interface BatchOptions {
  /** The agent takes the grouped method (moveMessages, setMessagesFlags). */
  grouped?: boolean;
  /** The catalogue reasons and counts are said in; without it the key shows. */
  t?: (key: string, params?: Record<string, string>) => string;
}

/**
 * Moves each target to its destination (null: nothing to do). Grouped moves
 * count the ids the server refused; others are moved one by one.
 */
export async function moveBatch(
  agent: AgentClient,
  targets: readonly BatchTarget[],
  destination: (t: BatchTarget) => string | null,
  options: BatchOptions = {},
): Promise<BatchOutcome> {
  const outcome: BatchOutcome = { total: 0, failed: 0, reasons: [], done: [] };
  const movable = targets.filter((t) => destination(t) !== null);
  outcome.total = movable.length;
  const groups = groupBy(movable, (t) => `${t.accountId}\u0000${destination(t)}`);
  for (const group of groups.values()) {
    const accountId = group[0]!.accountId;
    const destFolder = destination(group[0]!)!;
    if (options.grouped !== false && group.length > 1) {
      try {
        const refused = new Set(
          failedIds(
            await agent.moveMessages({
              accountId,
              messageIds: group.map((t) => t.id),
              destFolder,
            }),
          ),
        );
        const count = group.filter((t) => refused.has(t.id)).length;
        if (count > 0) {
          outcome.failed += count;
          outcome.reasons.push(
            refusedByServer('messageList.batch.moveRefused', count, group, options),
          );
        }
        outcome.done.push(...group.filter((t) => !refused.has(t.id)));
      } catch (error) {
        outcome.failed += group.length;
        outcome.reasons.push(agentErrorText(error, options.t));
      }
      continue;
    }
    for (const t of group) {
      try {
        await agent.moveMessage({ accountId, messageId: t.id, destFolder });
        outcome.done.push(t);
      } catch (error) {
        outcome.failed += 1;
        outcome.reasons.push(agentErrorText(error, options.t));
      }
    }
  }
  return outcome;
}

export interface FlagChange {
  seen?: boolean;
  flagged?: boolean;
  tags?: Record<string, boolean>;
}

/** One flag change for every target: per account in one call, or one by one. */
export async function flagBatch(
  agent: AgentClient,
  targets: readonly BatchTarget[],
  flags: FlagChange,
  options: BatchOptions = {},
): Promise<BatchOutcome> {
  const outcome: BatchOutcome = { total: targets.length, failed: 0, reasons: [], done: [] };
  for (const group of groupBy(targets, (t) => t.accountId).values()) {
    const accountId = group[0]!.accountId;
    if (options.grouped !== false) {
      try {
        const refused = new Set(
          failedIds(
            await agent.setMessagesFlags({
              accountId,
              messageIds: group.map((t) => t.id),
              flags,
            }),
          ),
        );
        const count = group.filter((t) => refused.has(t.id)).length;
        if (count > 0) {
          outcome.failed += count;
          outcome.reasons.push(
            refusedByServer('messageList.batch.flagsRefused', count, group, options),
          );
        }
        outcome.done.push(...group.filter((t) => !refused.has(t.id)));
      } catch (error) {
        outcome.failed += group.length;
        outcome.reasons.push(agentErrorText(error, options.t));
      }
      continue;
    }
    for (const t of group) {
      try {
        await agent.setMessageFlags({ accountId, messageId: t.id, flags });
        outcome.done.push(t);
      } catch (error) {
        outcome.failed += 1;
        outcome.reasons.push(agentErrorText(error, options.t));
      }
    }
  }
  return outcome;
}

/** What `reportFailure` receives: at most five reasons of at most 200 characters. */
export function failureReport(outcome: Pick<BatchOutcome, 'total' | 'reasons'>): {
  total: number;
  reasons: string[];
} {
  const reasons = outcome.reasons
    .filter((r) => r.trim() !== '')
    .slice(0, 5)
    .map((r) => (r.length > 200 ? r.slice(0, 200) : r));
  return {
    total: outcome.total,
    reasons: reasons.length ? reasons : ['refus sans raison donnée'],
  };
}

/** Runs jobs one after another; a failed job does not stop the next. */
export class Chain {
  #tail: Promise<unknown> = Promise.resolve();

  run<T>(job: () => Promise<T>): Promise<T> {
    const next = this.#tail.then(job, job);
    this.#tail = next.catch(() => undefined);
    return next;
  }

  idle(): Promise<void> {
    return this.#tail.then(() => undefined);
  }
}
