// The list controller over a scripted agent, for the list's tests: folders,
// settings kept in memory, timers the test runs by hand.

import { MessageListController, type ListControllerOptions } from './controller.ts';
import type { FolderInfo } from './destinations.ts';
import type { Timers } from './loading.ts';
import type { ScriptedAgent } from './scripted-agent.ts';

export const FOLDERS: FolderInfo[] = [
  { path: 'INBOX', specialUse: 'inbox', delimiter: '/' },
  { path: 'Archives', specialUse: 'archive', delimiter: '/' },
  { path: 'Junk', specialUse: 'junk', delimiter: '/' },
  { path: 'Trash', specialUse: 'trash', delimiter: '/' },
  { path: 'Sent', specialUse: 'sent', delimiter: '/' },
];

export function memorySettings(initial: Record<string, unknown> = {}) {
  let record = structuredClone(initial);
  const writes: Record<string, unknown>[] = [];
  return {
    writes,
    getSettings: async () => structuredClone(record),
    updateSettings: async (partial: Record<string, unknown>) => {
      writes.push(partial);
      for (const [k, v] of Object.entries(partial))
        record[k] = { ...((record[k] as object) ?? {}), ...(v as object) };
      return record;
    },
  };
}

export function manualTimers(): Timers & { run(): void } {
  const queue = new Map<number, () => void>();
  let n = 0;
  return {
    setTimeout: (fn) => (queue.set(++n, fn), n),
    clearTimeout: (h) => void queue.delete(h as number),
    run: () => {
      const all = [...queue.values()];
      queue.clear();
      for (const fn of all) fn();
    },
  };
}

export function setup(agent: ScriptedAgent, extra: Partial<ListControllerOptions> = {}) {
  const failures: { total: number; reasons: string[] }[] = [];
  const timers = manualTimers();
  const controller = new MessageListController({
    agent: agent.client,
    accounts: [{ id: 'acc', email: 'moi@cabinet.fr' }],
    accountId: 'acc',
    folders: { acc: FOLDERS },
    initialFolderPath: 'INBOX',
    settingsService: memorySettings(),
    reportFailure: (r) => failures.push(r),
    timers,
    sleep: async () => undefined,
    now: () => new Date(2026, 5, 1, 14),
    ...extra,
  });
  return { controller, failures, timers };
}

export const el = (attributes: Record<string, string>, fields: Record<string, string> = {}) => ({
  getAttribute: (name: string) => attributes[name] ?? null,
  getFormFieldValue: (name: string) => fields[name] ?? null,
});

export const emptyFolders = { Archives: [], Junk: [], Trash: [], Sent: [] };
