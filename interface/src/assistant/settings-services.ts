// What the assistant's settings page asks of the agent: the browser sign-in
// to the AI service and the service test, answered with the page's reasons.

import type { AgentClient } from '../host/agent-client.ts';

/** The AI service's gateway, unless the settings name another (`aiAssistant.gateway`). */
export const HESTRAMO_GATEWAY = 'https://hestramo.zortak.eu';

export function assistantServices(
  agent: AgentClient,
  settings: { getSettings(): Promise<Record<string, unknown>> },
  t: (key: string) => string,
): {
  aiSignIn(): Promise<{ endpoint: string; configSecretRef: string }>;
  aiTest(configSecretRef: string): Promise<string>;
} {
  return {
    async aiSignIn() {
      const ai = ((await settings.getSettings()).aiAssistant ?? {}) as Record<string, unknown>;
      const gateway =
        typeof ai.gateway === 'string' && ai.gateway.startsWith('https://')
          ? ai.gateway
          : HESTRAMO_GATEWAY;
      return agent.hestramoSignIn({
        endpoint: gateway,
        returnPage: {
          title: t('settings.ai.signIn.returnPage.title'),
          message: t('settings.ai.signIn.returnPage.message'),
        },
      });
    },
    async aiTest(configSecretRef) {
      const answer = (await agent.hestramoTest({ configSecretRef })) as { ok?: unknown } | null;
      return answer?.ok === true ? 'ok' : 'failed';
    },
  };
}
