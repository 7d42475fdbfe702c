// The composer of the mail view over the application shell: the account it
// writes from is the one shown (none in the unified view), a snoozed message
// leaves the list, and the window's close waits for the draft to be kept.

import type { AppShellController } from '../app-shell/app-shell.ts';
import type { Frame } from '../app-shell/frame.ts';
import { UNIFIED_ID } from '../app-shell/mailbox-choice.ts';
import { mountComposeBar, type MountedCompose } from '../compose/compose-bar.ts';
import type { AgentClient } from '../host/agent-client.ts';
import { keepBeforeClose } from '../host/desktop.ts';
import type { MountContext } from '../host/mount-context.ts';
import type { MailtoQueue } from '../mail/mailto.ts';
import type { PageSettings } from '../settings/page-settings.ts';

export function mountCompose(
  context: MountContext,
  frame: Frame,
  options: {
    agent: AgentClient;
    shell: AppShellController;
    records: () => unknown;
    settings: PageSettings;
    mailto: MailtoQueue | null;
    /** Where a notification that could not be shown is noted. */
    log?: (line: string) => void;
  },
): MountedCompose {
  const { shell } = options;
  const mounted = mountComposeBar(context, frame, {
    ...options,
    shell: {
      shownAccountId: () => {
        const id = shell.getModel().account?.id ?? null;
        return id === UNIFIED_ID ? null : id;
      },
      refreshList: () => void shell.getList()?.refreshMessages(),
      subscribe: (listener) => shell.subscribe(listener),
    },
  });
  if (!context.bridge) return mounted;
  // The window closes only once the message being written is kept.
  const unlisten = keepBeforeClose(context.bridge, () => mounted.controller.flushDraft());
  return {
    ...mounted,
    stop() {
      mounted.stop();
      void unlisten.then((stop) => stop());
    },
  };
}
