// The one road to the local agent: the shell command agent_call. A failure
// comes back as the agent's error value ({kind, message, details}); the page
// decides on its kind and shows the catalogue's text for it; the agent's
// sentence shows only after the general text of a failure with no kind.

import {
  agentErrorTextKey,
  readAgentError,
  type AgentErrorDetails,
  type AgentErrorKind,
} from '@voldrane/contract/agent-error-kinds';
import { PageRefusal, pageRefusalText } from './page-refusal.ts';
import { sendRefusalText } from './send-refusal.ts';
import type { ShellBridge } from './shell-bridge.ts';

export type AgentCall = (method: string, params?: unknown) => Promise<unknown>;

export class AgentCallError extends Error {
  readonly kind: AgentErrorKind;
  readonly details: AgentErrorDetails;
  constructor(kind: AgentErrorKind, message: string, details: AgentErrorDetails = {}) {
    super(message);
    this.name = 'AgentCallError';
    this.kind = kind;
    this.details = details;
  }
}

/** The kind of a failed call, or null when it did not come from the agent's road. */
export function agentErrorKind(error: unknown): AgentErrorKind | null {
  return error instanceof AgentCallError ? error.kind : null;
}

/**
 * The text a page shows for a failure, in its language: the catalogue's text
 * for the agent error's kind. A failure the agent gave no kind keeps the
 * agent's own words after the general text, the only account of it there is;
 * a refusal of the page itself shows its code's text, and any other failure
 * of the page keeps its own message. Without a translator (a caller set up
 * without one), the catalogue's key stands for its text.
 */
export function agentErrorText(
  error: unknown,
  t: (key: string, params?: Record<string, string>) => string = (key) => key,
): string {
  if (error instanceof PageRefusal) return pageRefusalText(error, t);
  if (!(error instanceof AgentCallError))
    return error instanceof Error ? error.message : String(error);
  if (error.kind === 'send-refused') return sendRefusalText(error.details, t);
  const text = t(agentErrorTextKey(error.kind));
  return error.kind === 'internal' && error.message.trim() ? `${text} ${error.message}` : text;
}

/**
 * Methods the agent lists but does not answer yet: calling them only fills
 * its log with unknown-method failures, so the page holds them back and its
 * callers take their no-answer path.
 */
export const UNANSWERED_AGENT_METHODS: ReadonlySet<string> = new Set<string>([]);

/** Whether a failed call means the agent does not offer the method (the part is not available). */
export function isNotOffered(error: unknown): boolean {
  return agentErrorKind(error) === 'unknown-method';
}

/** A rejection of agent_call as an error with its kind; one that is not an agent error stays as it is. */
function callError(rejection: unknown): unknown {
  const value = readAgentError(rejection);
  if (value) return new AgentCallError(value.kind, value.message, value.details);
  // The shell's own refusals (a malformed call) come as text.
  if (typeof rejection === 'string') return new AgentCallError('internal', rejection);
  return rejection;
}

export function createAgentCaller(bridge: ShellBridge): AgentCall {
  return async (method, params = {}) => {
    if (UNANSWERED_AGENT_METHODS.has(method))
      throw new AgentCallError(
        'unknown-method',
        `méthode pas encore servie par l'agent local : ${method}`,
        { method },
      );
    try {
      return await bridge.invoke('agent_call', { method, params });
    } catch (error) {
      throw callError(error);
    }
  };
}
