// Undo of the last move, copy, archive, trash, junk or quick step: messages
// are found again by their Message-ID (their agent ids change when they
// move), brought back, their flags and pins restored, new copies removed.

import type { AgentClient } from '../host/agent-client.ts';
import { listMessages } from './loading.ts';

export type UndoKind = 'move' | 'copy' | 'archive' | 'trash' | 'junk' | 'notJunk' | 'quickStep';

export interface UndoMove {
  accountId: string;
  /** The Message-ID header. */
  messageId: string;
  from: string;
  to: string;
}

export interface UndoCopy extends UndoMove {
  /** Agent ids of the same message already in the target before the copy. */
  existing: string[];
}

export interface UndoFlagState {
  accountId: string;
  messageId: string;
  folder: string;
  tags: Record<string, boolean>;
  seen?: boolean;
  flagged?: boolean;
}

export interface UndoBatch {
  kind: UndoKind;
  moves: UndoMove[];
  copies: UndoCopy[];
  flags: Record<string, UndoFlagState>;
  pins: Record<string, boolean>;
}

export const UNDO_SHOWN_MS = 10_000;
export const UNDO_ATTEMPTS = 5;
export const UNDO_RETRY_MS = 1000;

export function emptyUndo(kind: UndoKind): UndoBatch {
  return { kind, moves: [], copies: [], flags: {}, pins: {} };
}

/** Keeps the first-seen state of a message before a change of its flags or tags. */
export function recordFlagState(batch: UndoBatch, state: UndoFlagState): void {
  const key = `${state.accountId}|${state.messageId}`;
  const known = batch.flags[key];
  if (!known) {
    batch.flags[key] = { ...state, tags: { ...state.tags } };
    return;
  }
  for (const [tag, on] of Object.entries(state.tags))
    if (!(tag in known.tags)) known.tags[tag] = on;
  if (known.seen === undefined && state.seen !== undefined) known.seen = state.seen;
  if (known.flagged === undefined && state.flagged !== undefined) known.flagged = state.flagged;
}

export function recordPin(batch: UndoBatch, messageId: string, wasPinned: boolean): void {
  if (!(messageId in batch.pins)) batch.pins[messageId] = wasPinned;
}

export function changedAnything(batch: UndoBatch): boolean {
  return (
    batch.moves.length > 0 ||
    batch.copies.length > 0 ||
    Object.keys(batch.flags).length > 0 ||
    Object.keys(batch.pins).length > 0
  );
}

/** The count the banner shows: copies for a copy, distinct messages for a quick step, else moves. */
export function undoCount(batch: UndoBatch): number {
  if (batch.kind === 'copy') return batch.copies.length;
  if (batch.kind !== 'quickStep') return batch.moves.length;
  const ids = new Set<string>();
  for (const m of [...batch.moves, ...batch.copies]) ids.add(`${m.accountId}|${m.messageId}`);
  for (const key of Object.keys(batch.flags)) ids.add(key);
  for (const id of Object.keys(batch.pins)) {
    if (![...ids].some((k) => k.endsWith(`|${id}`))) ids.add(`|${id}`);
  }
  return ids.size;
}

export interface UndoDeps {
  agent: AgentClient;
  sleep: (ms: number) => Promise<void>;
  /** Puts the pinned states back in one settings write. */
  restorePins: (pins: Record<string, boolean>) => Promise<void>;
}

export interface UndoResult {
  moveError: boolean;
  stateError: boolean;
}

class NotFoundYet extends Error {}

async function withRetries(step: () => Promise<void>, sleep: UndoDeps['sleep']): Promise<boolean> {
  for (let attempt = 1; attempt <= UNDO_ATTEMPTS; attempt += 1) {
    try {
      await step();
      return true;
    } catch {
      if (attempt < UNDO_ATTEMPTS) await sleep(UNDO_RETRY_MS);
    }
  }
  return false;
}

export async function runUndo(batch: UndoBatch, deps: UndoDeps): Promise<UndoResult> {
  const { agent, sleep } = deps;
  const result: UndoResult = { moveError: false, stateError: false };
  const brought = new Set<string>();
  for (const move of batch.moves) {
    const ok = await withRetries(async () => {
      const found = await listMessages(agent, move.accountId, move.to, {
        messageId: move.messageId,
      });
      const candidate = found.find((m) => !brought.has(`${move.accountId}|${move.to}|${m.id}`));
      if (!candidate) throw new NotFoundYet();
      await agent.moveMessage({
        accountId: move.accountId,
        messageId: candidate.id,
        destFolder: move.from,
      });
      brought.add(`${move.accountId}|${move.to}|${candidate.id}`);
    }, sleep);
    if (!ok) result.moveError = true;
  }
  for (const state of Object.values(batch.flags)) {
    const ok = await withRetries(async () => {
      const found = await listMessages(agent, state.accountId, state.folder, {
        messageId: state.messageId,
      });
      if (found.length === 0) throw new NotFoundYet();
      const flags: Record<string, unknown> = {};
      if (Object.keys(state.tags).length) flags.tags = state.tags;
      if (state.seen !== undefined) flags.seen = state.seen;
      if (state.flagged !== undefined) flags.flagged = state.flagged;
      for (const m of found)
        await agent.setMessageFlags({ accountId: state.accountId, messageId: m.id, flags });
    }, sleep);
    if (!ok) result.stateError = true;
  }
  if (Object.keys(batch.pins).length) {
    const ok = await withRetries(() => deps.restorePins(batch.pins), sleep);
    if (!ok) result.stateError = true;
  }
  const copyGroups = new Map<string, UndoCopy[]>();
  for (const copy of batch.copies) {
    const key = JSON.stringify([copy.accountId, copy.messageId, copy.from, copy.to]);
    copyGroups.set(key, [...(copyGroups.get(key) ?? []), copy]);
  }
  for (const group of copyGroups.values()) {
    const copy = group[0]!;
    const existing = new Set(group.flatMap((c) => c.existing));
    const ok = await withRetries(async () => {
      const source = await listMessages(agent, copy.accountId, copy.from, {
        messageId: copy.messageId,
      });
      // Without its source the copy may be the only one left: keep it.
      if (source.length === 0) return;
      const inTarget = await listMessages(agent, copy.accountId, copy.to, {
        messageId: copy.messageId,
      });
      const added = inTarget.filter((m) => !existing.has(m.id)).slice(0, group.length);
      for (const m of added)
        await agent.deleteMessage({ accountId: copy.accountId, messageId: m.id });
    }, sleep);
    if (!ok) result.moveError = true;
  }
  return result;
}
