// The clinical reports' port over the agent.

import type { AgentClient } from '../host/agent-client.ts';
import type { DepositPlan, ValidationEntry, ValidationQueueStore } from './reports.ts';

/** The clinical validation queue the agent keeps. */
export function validationQueue(agent: AgentClient): ValidationQueueStore {
  return {
    list: async () => ((await agent.crValidationList({})) ?? []) as ValidationEntry[],
    enqueue: async (input) => (await agent.crValidationEnqueue({ input })) as ValidationEntry,
    resolve: async (id, patientId) =>
      (await agent.crValidationResolve({ id, patientId })) as DepositPlan,
    reject: (id, reason) => agent.crValidationReject({ id, reason }),
  };
}
