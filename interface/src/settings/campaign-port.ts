// The migration campaigns' port over the agent.

import type { AgentClient } from '../host/agent-client.ts';
import type { CampaignPort } from './migration-campaigns.ts';

/** The agent's migration campaigns, with the mailboxes (label: name, else address) to choose from. */
export function migrationCampaigns(
  agent: AgentClient,
  accounts: () => { id: string; displayName: string; email: string }[],
): CampaignPort {
  return {
    start: (config) => agent.lomerandStart(config),
    runNow: (campaignId) => agent.lomerandRunNow({ campaignId }),
    status: (campaignId) => agent.lomerandStatus({ campaignId }),
    stop: (campaignId) => agent.lomerandStop({ campaignId }),
    configList: () => agent.lomerandConfigList({}),
    configSave: (config) => agent.lomerandConfigSave(config),
    configRemove: (campaignId) => agent.lomerandConfigRemove({ campaignId }),
    accounts: () =>
      accounts().map((a) => ({
        id: a.id,
        label:
          a.displayName && a.email
            ? `${a.displayName} <${a.email}>`
            : a.displayName || a.email || a.id,
      })),
  };
}
