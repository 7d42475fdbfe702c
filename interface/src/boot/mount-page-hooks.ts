// Page-wide hooks: the interface journal's probes, the message-body frames,
// the diagnostic report dialog, modal dialogs that hold the focus and close on
// Escape, and links that open in the system browser.

import { keepModalDialogs } from '@voldrane/ui-socle/accessibility';
import { bindDiagnosticReport } from '@voldrane/ui-socle/diagnostic-report';
import { routeExternalLinks, saveFile } from '../host/desktop.ts';
import { installJournalHooks } from '../host/journal.ts';
import { keyPlace } from '../commands/dispatcher.ts';
import {
  installMessageFrames,
  PLAIN_KEY_EVENT,
  pressOnBodyFrame,
  type BodyLink,
} from '../host/message-frames.ts';
import { INTERFACE_VERSION } from '../update/update-controller.ts';
import type { MountContext } from '../host/mount-context.ts';

/** Where diagnostic reports and feedback go. */
export const SUPPORT_ADDRESS = 'support@voldrane.eu';

export interface PageHooks {
  /** The reading pane takes the links followed inside message bodies. */
  setBodyLinkHandler(handler: (link: BodyLink) => void): void;
  /** The last beta diagnostics upload as the agent reports it when the journal is sent, and its changes. */
  diagnostics: {
    status(): string | null;
    subscribe(listener: () => void): void;
  };
}

export function mountPageHooks(context: MountContext): PageHooks {
  const { doc, app, bridge, agent, journal, locale, socleT } = context;
  let diagnosticsStatus: string | null = null;
  const diagnosticsListeners: (() => void)[] = [];
  installJournalHooks(journal, doc, agent, (status) => {
    if (status === diagnosticsStatus) return;
    diagnosticsStatus = status;
    for (const listener of diagnosticsListeners) listener();
  });
  // Every modal of the page, drawn in #app or laid over it.
  keepModalDialogs(doc.body);
  let bodyLinkHandler: ((link: BodyLink) => void) | null = null;
  installMessageFrames(doc, (link) => bodyLinkHandler?.(link));
  // Keys typed inside a body frame, which the engine may not let the page hear.
  void bridge
    ?.listen(PLAIN_KEY_EVENT, (press) => {
      pressOnBodyFrame(doc, press, (focused) => keyPlace(focused).editable);
    })
    .catch(() => undefined);
  bindDiagnosticReport(app, {
    translate: socleT,
    productName: 'VOLDRANE',
    version: INTERFACE_VERSION,
    supportAddress: SUPPORT_ADDRESS,
    locale: locale.getLocale(),
    readJournal: async () => {
      if (!bridge) return '';
      const log = await bridge.invoke('read_diagnostic_log').catch(() => '');
      return typeof log === 'string' ? log : '';
    },
    save: (file) => saveFile(bridge, doc, new TextEncoder().encode(file.text), file.name),
    // No composer is mounted yet: the dialog says no mailbox can send.
    compose: () => 'no-account',
  });
  if (agent) routeExternalLinks(doc, agent);
  return {
    setBodyLinkHandler: (handler) => {
      bodyLinkHandler = handler;
    },
    diagnostics: {
      status: () => diagnosticsStatus,
      subscribe: (listener) => void diagnosticsListeners.push(listener),
    },
  };
}
