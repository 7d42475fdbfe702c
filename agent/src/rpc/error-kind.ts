// The one way the line server reads a failure: the kind an agent error
// declares (`errorKind`, with `errorDetails` when the page needs more), a
// full disk wherever a write met it, or `internal` for anything else. The
// text stays the agent's own, for the logs.

import {
  isAgentErrorKind,
  plainDetails,
  type AgentErrorDetails,
  type AgentErrorKind,
  type AgentErrorValue,
} from '@voldrane/contract/agent-error-kinds';
import { isDiskFull } from '../stores/disk-full.ts';

/** What an agent error declares to cross to the page with a kind. */
export interface KindedError {
  readonly errorKind: AgentErrorKind;
  readonly errorDetails?: AgentErrorDetails;
}

export function agentErrorValue(error: unknown): AgentErrorValue {
  const message = error instanceof Error ? error.message : String(error);
  const declared = (typeof error === 'object' && error !== null ? error : {}) as Partial<
    Record<keyof KindedError, unknown>
  >;
  if (!isAgentErrorKind(declared.errorKind))
    return { kind: isDiskFull(error) ? 'disk-full' : 'internal', message };
  const details = plainDetails(declared.errorDetails);
  return { kind: declared.errorKind, message, ...(details ? { details } : {}) };
}
