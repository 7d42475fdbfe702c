import type { AgentContext, Define } from '../catalogue/context.ts';
import { createDevicePairing, type DevicePairingOptions } from '../sync/device-pairing.ts';
import { settingsHooks } from './services.ts';

export const PAIRING_POLL_MS = 15_000;

/** The device-pairing methods, and the reading of incoming requests while an identity is configured. */
export function devicePairingMethods(
  context: AgentContext,
  define: Define,
  hand: Omit<DevicePairingOptions, 'access' | 'onIncoming'>,
) {
  const pairing = createDevicePairing({
    ...hand,
    access: async () => (await settingsHooks(context).identityAccess?.()) ?? null,
    onIncoming: (count) => context.events.pairingRequest(count),
  });
  define('devicePairingRequest', (params) => pairing.request(params.label));
  define('devicePairingPoll', () => pairing.poll());
  define('devicePairingCancel', async () => {
    await pairing.cancel();
    return null;
  });
  define('devicePairingIncoming', () => pairing.incoming());
  define('devicePairingClaim', async (params) => {
    const claimed = await pairing.claim(params.id);
    await pairing.incoming().catch(() => undefined);
    return claimed;
  });
  define('devicePairingApprove', (params) => pairing.approve(params.id));
  define('devicePairingRefuse', async (params) => {
    await pairing.refuse(params.id);
    return null;
  });
  // Incoming requests are read only while an identity is configured: without
  // one the agent keeps no timer for them.
  let polling = false;
  const watchIncoming = (): void => {
    if (polling || !hand.configured()) return;
    polling = true;
    context.background.after('device-pairing', PAIRING_POLL_MS, async () => {
      polling = false;
      if (!hand.configured()) return;
      await pairing.incoming().catch(() => undefined);
      watchIncoming();
    });
  };
  watchIncoming();
  return { pairing, watchIncoming };
}
