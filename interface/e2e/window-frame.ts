// A frame of another origin put over the window's page, as the workstation
// frames its add-ons and PRAVELON: what the frame tests in the window share.

import type { BrowserSession } from '@voldrane/testkit';

/** The sandbox the workstation gives a frame of another origin. */
export const FRAME_SANDBOX =
  'allow-scripts allow-same-origin allow-forms allow-downloads allow-popups';

/**
 * Replaces the probe frame (#probe-frame) over the top page with one of
 * `src`, sandboxed as the workstation's and placed by `style`, and waits
 * until it has loaded.
 */
export async function frameOverPage(
  session: BrowserSession,
  src: string,
  style: string,
): Promise<void> {
  await session.run(
    `document.getElementById('probe-frame')?.remove();
    const frame = document.createElement('iframe');
    frame.id = 'probe-frame';
    frame.setAttribute('sandbox', args[1]);
    frame.setAttribute('referrerpolicy', 'no-referrer');
    frame.style.cssText = args[2];
    frame.src = args[0];
    document.body.append(frame);
    await new Promise((resolve) => frame.addEventListener('load', resolve, { once: true }));`,
    src,
    FRAME_SANDBOX,
    style,
  );
}
