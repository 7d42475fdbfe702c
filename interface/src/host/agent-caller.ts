// The one road to the local agent: the shell command agent_call. A rejection
// text from the shell becomes an error whose code names the failure.

import type { ShellBridge } from './shell-bridge.ts';

export type AgentCall = (method: string, params?: unknown) => Promise<unknown>;

export type AgentErrorCode =
  | 'AgentStopped'
  | 'AgentUnavailable'
  | 'AgentWriteFailed'
  | 'AgentTimeout'
  | 'IncompleteProvisionableAccount'
  | 'UnknownMethod';

// Tried in this order, case-sensitively, at the start of the text.
const PREFIXES: readonly (readonly [string, AgentErrorCode])[] = [
  ['agent local arrêté', 'AgentStopped'],
  ['agent local indisponible', 'AgentUnavailable'],
  ["écriture vers l'agent local impossible", 'AgentWriteFailed'],
  ["délai dépassé en attendant l'agent local", 'AgentTimeout'],
  // The agent's own answer to a method it does not serve (an older agent, or a part not built
  // yet), and the page's for the methods it holds back.
  ["Méthode d'agent inconnue", 'UnknownMethod'],
  ["méthode pas encore servie par l'agent local", 'UnknownMethod'],
];

// \b does not know accented letters; a letter or digit must not follow.
const NOT_PROVISIONABLE = /non provisionnable(?![\p{L}\p{N}_])/u;

export function agentErrorCode(text: string): AgentErrorCode | null {
  for (const [prefix, code] of PREFIXES) if (text.startsWith(prefix)) return code;
  return NOT_PROVISIONABLE.test(text) ? 'IncompleteProvisionableAccount' : null;
}

export class AgentCallError extends Error {
  readonly code: AgentErrorCode | null;
  constructor(message: string) {
    super(message);
    this.name = 'AgentCallError';
    this.code = agentErrorCode(message);
  }
}

/**
 * Methods the agent lists but does not answer yet: calling them only fills
 * its log with unknown-method failures, so the page holds them back and its
 * callers take their no-answer path.
 */
export const UNANSWERED_AGENT_METHODS: ReadonlySet<string> = new Set<string>([]);

/** The text of a call held back above: the method is not offered, as the agent would say. */
const HELD_BACK = "méthode pas encore servie par l'agent local";

/** Whether a failed call means the agent does not offer the method (the part is not available). */
export function isNotOffered(error: unknown): boolean {
  if (error instanceof AgentCallError) return error.code === 'UnknownMethod';
  const text = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return agentErrorCode(text) === 'UnknownMethod';
}

export function createAgentCaller(bridge: ShellBridge): AgentCall {
  return async (method, params = {}) => {
    if (UNANSWERED_AGENT_METHODS.has(method)) throw new AgentCallError(`${HELD_BACK} : ${method}`);
    try {
      return await bridge.invoke('agent_call', { method, params });
    } catch (error) {
      throw typeof error === 'string' ? new AgentCallError(error) : error;
    }
  };
}
