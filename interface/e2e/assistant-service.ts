// The test AI service the assistant's page tests share, and the real agent's
// assistant switched on over it, as its settings page leaves it.

import { after, before } from 'node:test';
import { startAiService, type RunningAiService } from '@voldrane/testkit';
import type { RealMailbox } from './real-mailbox.ts';

export interface SuiteAiService {
  /** The service, once the hook started it. */
  readonly service: RunningAiService;
  /** Switches the agent's assistant on, connected to the service through a secret. */
  connect(call: RealMailbox['call']): Promise<void>;
}

/**
 * Starts the service, taking `apiKey`, in a `before` hook and stops it in an
 * `after` one, both registered where it is called.
 */
export function aiServiceForSuite(options: {
  apiKey: string;
  /** Whether the assistant keeps its exchanges. */
  captureExchanges: boolean;
}): SuiteAiService {
  let running: RunningAiService | undefined;
  before(async () => {
    running = await startAiService({ keys: [options.apiKey] });
  });
  after(async () => {
    await running?.stop();
  });
  const started = (): RunningAiService => {
    if (!running) throw new Error('the AI service is not started: use it from the tests');
    return running;
  };
  return {
    get service() {
      return started();
    },
    connect: async (call) => {
      const { endpoint } = started();
      const { ref } = (await call('setSecret', {
        value: JSON.stringify({ endpoint, apiKey: options.apiKey }),
      })) as { ref: string };
      const settings = (await call('getSettings')) as Record<string, Record<string, unknown>>;
      await call('saveSettings', {
        settings: {
          ...settings,
          aiAssistant: {
            enabled: true,
            captureExchanges: options.captureExchanges,
            remote: { endpoint, configSecretRef: ref },
          },
        },
      });
    },
  };
}
