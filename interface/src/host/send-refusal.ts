// A send the server refused, worded in the user's language around the
// server's own reply code: what was refused (a recipient, the sender, the
// message), whether it is for now only, and that nothing went.

import type { AgentErrorDetails } from '@voldrane/contract/agent-error-kinds';

type T = (key: string, params?: Record<string, string>) => string;

/** Which text says a refusal: by the step it came at and the class of its code. */
function refusalKey(code: number, step: unknown, recipients: string): string {
  if (code >= 400 && code < 500) return 'agent.error.sendRefused.temporary';
  if (step === 'sender') return 'agent.error.sendRefused.sender';
  if (step === 'recipient') {
    // 552 at a recipient: its mailbox is over its quota.
    if (code === 552) return 'agent.error.sendRefused.mailboxFull';
    return recipients ? 'agent.error.sendRefused.recipient' : 'agent.error.sendRefused.recipients';
  }
  if (step === 'message')
    return code === 552 ? 'agent.error.sendRefused.tooLarge' : 'agent.error.sendRefused.message';
  return 'agent.error.sendRefused';
}

/** The text of a `send-refused` failure, from its details. */
export function sendRefusalText(details: AgentErrorDetails, t: T): string {
  const code = typeof details.code === 'number' ? details.code : 0;
  if (!code) return t('agent.error.sendRefused');
  const recipients = typeof details.recipients === 'string' ? details.recipients : '';
  const status = typeof details.status === 'string' ? ` ${details.status}` : '';
  return t(refusalKey(code, details.step, recipients), {
    code: `${code}${status}`,
    recipients,
  });
}
