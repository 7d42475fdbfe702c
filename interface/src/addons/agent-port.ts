// The add-on host's ports over the agent: the grant store, the JSON relay and
// one account's mail as add-ons reach it.

import type { AgentClient } from '../host/agent-client.ts';
import type { AgentListeners } from '../host/agent-events.ts';
import type { MailPort, NetFetchPort } from './addon-api.ts';
import type { AddonGrantsPort } from './permissions.ts';

type Json = Record<string, unknown>;

export function addonGrants(agent: AgentClient): AddonGrantsPort & {
  /** Permissions granted on the user's other devices, waiting for an answer here. */
  proposals(): Promise<Record<string, string[]>>;
  decline(addonId: string, permission: string): Promise<void>;
} {
  return {
    proposals: async () => {
      const proposals = await agent.addonGrantProposals({});
      return typeof proposals === 'object' && proposals !== null ? proposals : {};
    },
    decline: async (addonId, permission) => {
      await agent.addonGrantProposalDecline({ addonId, permission });
    },
    load: async () => {
      const grants = await agent.loadAddonPermissions({});
      return typeof grants === 'object' && grants !== null ? grants : {};
    },
    save: (grants) => agent.saveAddonPermissions({ grants }),
  };
}

export function netFetchJson(agent: AgentClient): NetFetchPort {
  return (params) => agent.netFetchJson(params);
}

/** The messages of one account; a folder's new messages come from its watch through the agent. */
export function addonMail(
  agent: AgentClient,
  accountId: string,
  listeners: AgentListeners | null,
): MailPort {
  const port: MailPort = {
    listMessages: (folder, options) =>
      agent.listMessages({ accountId, folder, options }) as Promise<Json[]>,
    getMessage: (messageId) => agent.getMessage({ accountId, messageId }),
    setMessageFlags: (messageId, flags) =>
      agent.setMessageFlags({ accountId, messageId, flags: flags as object }),
    deleteMessage: (messageId) => agent.deleteMessage({ accountId, messageId }),
    moveMessage: (messageId, destFolder) => agent.moveMessage({ accountId, messageId, destFolder }),
  };
  if (listeners)
    port.watchFolder = (folder, listener, known) => {
      // Each change of the folder lists its newest messages; those not seen yet are new.
      const seen = new Set<string>(known);
      let primed = known !== undefined;
      const look = async () => {
        const newest = (await agent.listMessages({
          accountId,
          folder,
          options: { limit: 50 },
        })) as Json[];
        for (const message of [...newest].reverse()) {
          const id = String(message.id);
          if (seen.has(id)) continue;
          seen.add(id);
          if (primed) listener(message);
        }
        primed = true;
      };
      void look().catch(() => undefined);
      return listeners.watchFolder(accountId, folder, () => void look().catch(() => undefined));
    };
  return port;
}
