// The classic script run before the module: the update banner, the system
// colours, and the start-up health confirmation. Without the shell's bridge
// it only tells a page opened as a file what to do instead.

import { findShellBridge } from '../host/shell-bridge.ts';
import { installUpdateBanner } from '../update/update-banner.ts';
import { installSystemColours } from '../theme/system-colours.ts';
import { explainFileOpening } from './opened-as-file.ts';

const HEALTH_CONFIRM_DELAY_MS = 3000;

if (document.readyState === 'loading')
  document.addEventListener('DOMContentLoaded', () => explainFileOpening(document));
else explainFileOpening(document);

const bridge = findShellBridge(window);
if (bridge) {
  // The banner sits before this script in the page, so it exists already and
  // no early update event is missed.
  const banner = document.getElementById('update-banner');
  if (banner) installUpdateBanner(banner, bridge);
  installSystemColours(document, bridge);
  const confirmLater = (): void => {
    setTimeout(() => {
      bridge.invoke('confirm_update_healthy').catch(() => undefined);
    }, HEALTH_CONFIRM_DELAY_MS);
  };
  if (document.readyState === 'loading')
    document.addEventListener('DOMContentLoaded', confirmLater);
  else confirmLater();
}
