// The assistant's changes to the mailboxes' identities: the sender name and
// reply address, and signatures added to or removed from every mailbox named.

import type { AgentClient } from '../host/agent-client.ts';
import type { ExecutorServices } from './executor.ts';
import { sameName } from './settings-list-services.ts';

/** What the settings screen offers to change an identity (each answers 'done' or a reason word). */
export interface IdentityOperations {
  setAccountIdentity?(
    accountId: string,
    change: { fromName?: string; replyTo?: string | null },
  ): Promise<string>;
  createSignature?(accountId: string, name: string, text: string): Promise<string>;
  deleteSignature?(signatureId: string): Promise<string>;
}

export function signatureServices(
  agent: AgentClient | null,
  operations: IdentityOperations,
  t: (key: string) => string,
): Pick<
  ExecutorServices,
  'setAccountIdentity' | 'createSignature' | 'hasSignature' | 'deleteSignature'
> {
  // The signatures of every mailbox, as the agent keeps them.
  const signatures = async (): Promise<{ id: string; name: string }[]> => {
    const records = ((await agent?.listAccountRecords({}).catch(() => [])) ?? []) as {
      identity?: { signatures?: { id?: unknown; name?: unknown }[] };
    }[];
    return records.flatMap((r) =>
      (r.identity?.signatures ?? []).flatMap((sig) =>
        typeof sig.id === 'string' && typeof sig.name === 'string'
          ? [{ id: sig.id, name: sig.name }]
          : [],
      ),
    );
  };
  return {
    ...(operations.setAccountIdentity ? { setAccountIdentity: operations.setAccountIdentity } : {}),
    ...(operations.createSignature
      ? {
          async createSignature(ids: string[], name: string, text: string) {
            const named = name.trim() || t('app.assistant.signature.name');
            for (const id of ids) {
              const answer = await operations.createSignature!(id, named, text);
              if (answer !== 'done') return answer;
            }
            return 'done';
          },
        }
      : {}),
    ...(operations.deleteSignature && agent
      ? {
          hasSignature: async (name: string) =>
            (await signatures()).some((sig) => sameName(sig.name, name)),
          async deleteSignature(name: string) {
            const found = (await signatures()).filter((sig) => sameName(sig.name, name));
            if (!found.length) return 'missing';
            for (const sig of found) {
              const answer = await operations.deleteSignature!(sig.id);
              if (answer !== 'done') return answer;
            }
            return 'done';
          },
        }
      : {}),
  };
}
