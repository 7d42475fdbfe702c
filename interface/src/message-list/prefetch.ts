// Bodies fetched ahead: the newest message of the first 30 shown rows
// without a preview, each asked once while the page runs.

import type { AgentClient } from '../host/agent-client.ts';
import type { MessageListItem } from './rows.ts';
import { parseUnifiedId } from './summary.ts';

export const PREFETCH_ROWS = 30;
export const PREFETCH_BATCH = 5;

export class Prefetcher {
  readonly #asked = new Set<string>();
  readonly #agent: AgentClient;

  constructor(agent: AgentClient) {
    this.#agent = agent;
  }

  /** Asks for the bodies; true when the agent fetched at least one (the list should refresh). */
  async run(
    rows: readonly MessageListItem[],
    accountOf: (rowId: string) => string,
    unified: boolean,
  ): Promise<boolean> {
    const byAccount = new Map<string, string[]>();
    for (const row of rows.slice(0, PREFETCH_ROWS)) {
      if (row.snippet !== undefined && row.snippet !== '') continue;
      const newest = row.messageIds[row.messageIds.length - 1] ?? row.id;
      if (this.#asked.has(newest)) continue;
      let accountId: string;
      let id = newest;
      if (unified) {
        try {
          ({ accountId, messageId: id } = parseUnifiedId(newest));
        } catch {
          continue;
        }
      } else accountId = accountOf(newest);
      this.#asked.add(newest);
      const list = byAccount.get(accountId) ?? [];
      list.push(id);
      byAccount.set(accountId, list);
    }
    let fetched = 0;
    for (const [accountId, ids] of byAccount) {
      for (let i = 0; i < ids.length; i += PREFETCH_BATCH) {
        const chunk = ids.slice(i, i + PREFETCH_BATCH);
        try {
          const answer = await this.#agent.prefetchBodies({ accountId, messageIds: chunk });
          if (typeof answer === 'number') fetched += answer;
        } catch {
          // They may be asked again after the next load.
          for (const id of chunk)
            this.#asked.delete(unified ? `${encodeURIComponent(accountId)}|${id}` : id);
        }
      }
    }
    return fetched > 0;
  }
}
