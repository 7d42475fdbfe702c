// Updates and the shell's hand-overs: the update controller over the release
// feed, the unsupported-version and refused-exit lines, the composing flag
// and the mailto links the shell passes on (with the shell only).

import { takeMailtoLinks, watchComposing } from '../host/desktop.ts';
import { createMailtoQueue, type MailtoQueue } from '../mail/mailto.ts';
import { newInstallSeed } from '../update/release-feed.ts';
import {
  createUpdateController,
  exitRefusedText,
  unsupportedVersionText,
  type UpdateController,
  type UpdateSettings,
} from '../update/update-controller.ts';
import type { Frame } from '../app-shell/frame.ts';
import { section, type MountContext } from '../host/mount-context.ts';
import type { PageSettings } from '../settings/page-settings.ts';

export const UNSUPPORTED_CHECK_MS = 15 * 60_000;

export interface Updates {
  updates: UpdateController;
  /** The queue of mailto links the composer takes (with the shell only). */
  mailto: MailtoQueue | null;
  /** The channel and installation seed (the seed made and saved when first needed). */
  feedSettings: () => Promise<UpdateSettings>;
}

export function mountUpdates(
  context: MountContext,
  frame: Frame,
  settings: PageSettings,
  showMail: () => void,
): Updates {
  const { doc, win, bridge, agent, t } = context;
  const updateSettings = async (): Promise<UpdateSettings> => {
    const updates = section(settings.current(), 'updates');
    const channel = updates.channel === 'beta' ? 'beta' : 'stable';
    let seed =
      typeof updates.installSeed === 'string' && /^[0-9a-f]{32}$/.test(updates.installSeed)
        ? updates.installSeed
        : '';
    if (!seed) {
      seed = newInstallSeed();
      await settings.change({ updates: { installSeed: seed } });
    }
    return { channel, installSeed: seed };
  };
  const readReleaseFeed = (): Promise<unknown> =>
    agent ? agent.releaseFeed({}) : Promise.resolve(null);
  const updates: UpdateController = createUpdateController({
    bridge,
    readFeed: readReleaseFeed,
    updateSettings,
  });
  if (agent) {
    const checkSupported = async (): Promise<void> => {
      const text = await unsupportedVersionText(readReleaseFeed, t);
      frame.setLine('unsupported-version', text ? () => t('update.unsupported.message') : null);
    };
    void checkSupported();
    win.setInterval(() => void checkSupported(), UNSUPPORTED_CHECK_MS);
  }
  let mailto: MailtoQueue | null = null;
  if (bridge) {
    bridge
      .invoke('update_exit_refusals')
      .then((record) =>
        frame.setLine(
          'update-exit-refused',
          exitRefusedText(record, t) ? () => exitRefusedText(record, t) : null,
        ),
      )
      .catch(() => undefined);
    watchComposing(doc, bridge);
    // The composer attaches itself to this queue when it can take a link.
    const queue = createMailtoQueue(showMail, (held, why) =>
      frame.setLine(
        'mailto-waiting',
        held
          ? () => t(why === 'busy' ? 'accounts.mailto.editorBusy' : 'accounts.mailto.noMailbox')
          : null,
      ),
    );
    mailto = queue;
    void takeMailtoLinks(bridge, (link) => queue.open(link));
    const refresh = (): void => void updates.refreshPending();
    refresh();
    win.addEventListener('focus', refresh);
    doc.addEventListener('visibilitychange', () => {
      if (doc.visibilityState === 'visible') refresh();
    });
  }
  return { updates, mailto, feedSettings: updateSettings };
}
