// The device-pairing prompt over the page, and its status-footer item, when
// the page runs with an identity configuration.

import { installDevicePairingPrompt } from '../auth/device-pairing-prompt.ts';
import type { AgentClient } from '../host/agent-client.ts';
import type { AgentListeners } from '../host/agent-events.ts';
import type { Frame } from '../app-shell/frame.ts';
import type { MountContext } from '../host/mount-context.ts';

const FOOTER_ITEM = 'device-pairing';
const OPEN_ACTION = 'app.devicePairing.open';

export function mountDevicePairing(
  context: MountContext,
  frame: Frame,
  agent: AgentClient,
  listeners: AgentListeners,
  openSettings: () => void,
): void {
  const { win, app, t, locale } = context;
  let pending = 0;
  const renderItem = () =>
    frame.statusBar.setItem(
      FOOTER_ITEM,
      pending > 0
        ? {
            side: 'left',
            text: t('app.devicePairing.pending'),
            title: t('app.devicePairing.open'),
            tone: 'warning',
            action: OPEN_ACTION,
          }
        : null,
    );
  const prompt = installDevicePairingPrompt({
    win,
    agent,
    t,
    locale: () => locale.getLocale(),
    onPairingRequest: (listener) => listeners.onPairingRequest(listener),
    onPending: (count) => {
      pending = count;
      renderItem();
    },
  });
  locale.subscribe(() => {
    renderItem();
    void prompt.read();
  });
  app.addEventListener('click', (event) => {
    const target = (event.target as Element | null)?.closest?.('[data-action]');
    if (target?.getAttribute('data-action') === OPEN_ACTION) openSettings();
  });
}
