// The PRAVELON entry of the add-ons panel: the pairing read once, the frame
// in a slot the panel's redraws keep, its reachability followed while the
// entry is open, the bar that leads back after a message opened from it, and
// the messages the frame opens in the mail view.

import type { AddonHost } from '../addon-host.ts';
import type { AgentClient } from '../../host/agent-client.ts';
import type { AgentListeners } from '../../host/agent-events.ts';
import type { MountContext } from '../../host/mount-context.ts';
import { renderAddonPanels } from '../panels-view.ts';
import type { MessageListController } from '../../message-list/controller.ts';
import { keepPairing, type Pairing } from './frame-messages.ts';
import { FRAME_SLOT, renderPravelonEntry, type PravelonEntryState } from './pravelon-entry.ts';
import {
  createPravelonFrame,
  OPEN_ACCOUNT_WAIT_MS,
  PRAVELON_ADDON_ID,
  PRAVELON_TITLE,
  type PravelonFrame,
} from './pravelon-frame.ts';

/** What the PRAVELON frame needs of the page around the add-ons. */
export interface PravelonPageHooks {
  /** Shows the mailbox of this address (any case) when it is not the one shown; resolves once loaded. */
  showAccountOf(address: string): Promise<void>;
}

/** What the entry needs of the application shell. */
export interface PravelonShell {
  /** The rail's panel shown. */
  panel(): string;
  subscribe(listener: () => void): unknown;
  list(): Pick<MessageListController, 'revealMessageByHeader' | 'reloadSortingSettings'> | null;
  showPanel(panel: string): void;
  setPanelRenderer(panel: string, render: () => string): void;
}

export interface PravelonEntry {
  /** The pairing, once read (none when no PRAVELON agent is paired). */
  paired: Promise<Pairing | null>;
  /** Draws the add-ons panel again. */
  draw(): void;
  open(): void;
  showSender(address: string): void;
  isPaired(): boolean;
}

export function mountPravelonEntry(
  context: Pick<MountContext, 'doc' | 'win' | 'locale' | 't'>,
  parts: {
    agent: AgentClient;
    host: AddonHost;
    shell: PravelonShell;
    listeners: AgentListeners | null;
    accounts: () => { shown: string | null; all: readonly string[] };
    hooks?: PravelonPageHooks;
  },
): PravelonEntry {
  const { doc, win, locale, t } = context;
  const { agent, host, shell, listeners, accounts } = parts;
  const pravelonHooks = parts.hooks;
  // The PRAVELON entry. The pairing is read once: an agent paired later is seen after a reload.
  let pairing: Pairing | null = null;
  let frame: PravelonFrame | null = null;
  const entry: PravelonEntryState = { entry: 'pravelon', reachable: null };
  const paired: Promise<Pairing | null> = agent
    .pravelonPairing({})
    .then(keepPairing, () => null)
    .then((kept) => {
      pairing = kept;
      if (kept) frame = makeFrame(kept);
      draw();
      follow();
      return kept;
    });
  // The frame lives in a slot the panel's redraws keep: filled once per slot drawn.
  const fillSlot = () => {
    const slot = doc.querySelector(`[data-kept-slot="${FRAME_SLOT}"]`);
    if (!slot || !frame || slot.querySelector('iframe[data-role="addon-app"]')) return;
    slot.replaceChildren(frame.render());
  };
  const draw = () =>
    shell.setPanelRenderer('addons', () => {
      if (!pairing) return renderAddonPanels(host.panels(), t);
      win.queueMicrotask(fillSlot);
      return renderPravelonEntry(host.panels(), entry, t);
    });
  draw();
  // The reachability retry runs while the PRAVELON entry is open.
  let stopWatch: (() => void) | null = null;
  const wanted = () => frame !== null && entry.entry === 'pravelon' && shell.panel() === 'addons';
  const follow = () => {
    if (wanted() && !stopWatch && frame) {
      stopWatch = frame.watch((reachable) => {
        if (!wanted() || entry.reachable === reachable) return;
        entry.reachable = reachable;
        draw();
      });
    } else if (!wanted() && stopWatch) {
      stopWatch();
      stopWatch = null;
    }
  };
  shell.subscribe(follow);
  // The PRAVELON process the frame was opened on has ended: the frame goes with it, and the
  // panel says PRAVELON is not reachable until a new entry finds our own process again.
  listeners?.onPravelonEnded?.(() => {
    frame?.end();
    if (entry.reachable === true) {
      entry.reachable = false;
      draw();
    }
  });
  const openEntry = () => {
    entry.entry = 'pravelon';
    shell.showPanel('addons');
    follow();
    draw();
  };
  doc.addEventListener('click', (event) => {
    const button = (event.target as Element | null)?.closest?.('[data-addon-entry]');
    if (!button) return;
    entry.entry =
      button.getAttribute('data-addon-entry') === PRAVELON_ADDON_ID ? 'pravelon' : 'all';
    follow();
    draw();
  });
  // The bar that leads back to PRAVELON after a message opened from it.
  const backBar = doc.querySelector<HTMLElement>('[data-role="back-to-addon-bar"]');
  const drawBackBar = () => {
    if (!backBar) return;
    const button = doc.createElement('button');
    button.type = 'button';
    button.setAttribute('data-role', 'back-to-addon');
    const chevron = doc.createElement('span');
    chevron.setAttribute('aria-hidden', 'true');
    chevron.textContent = '‹';
    button.append(chevron, t('app.addons.back', { name: PRAVELON_TITLE }));
    button.addEventListener('click', () => {
      backBar.hidden = true;
      openEntry();
    });
    backBar.replaceChildren(button);
  };
  drawBackBar();
  locale.subscribe(drawBackBar);
  shell.subscribe(() => {
    if (backBar && !backBar.hidden && shell.panel() !== 'mail') backBar.hidden = true;
  });
  const makeFrame = (kept: Pairing) => {
    const made = createPravelonFrame({
      agent,
      pairing: kept,
      doc,
      win,
      locale: () => locale.getLocale(),
      t,
      openMessage: async (request) => {
        const deadline = Date.now() + OPEN_ACCOUNT_WAIT_MS;
        const before = accounts().shown;
        if (request.account && pravelonHooks) {
          let timer: ReturnType<typeof setTimeout> | undefined;
          await Promise.race([
            pravelonHooks.showAccountOf(request.account),
            new Promise((resolve) => (timer = setTimeout(resolve, OPEN_ACCOUNT_WAIT_MS))),
          ]).finally(() => clearTimeout(timer));
        }
        const reveal = async () =>
          (await shell
            .list()
            ?.revealMessageByHeader(request.folder, request.messageId, request.uid)) ?? false;
        let found = await reveal();
        // A mailbox just switched to may still be filling its list: the message is looked
        // for again until the same wait runs out.
        while (!found && accounts().shown !== before && Date.now() < deadline) {
          await new Promise((resolve) => setTimeout(resolve, 500));
          found = await reveal();
        }
        if (!found) return false;
        const list = shell.list();
        void list?.reloadSortingSettings();
        shell.showPanel('mail');
        if (backBar) backBar.hidden = false;
        return true;
      },
    });
    // Every change of language, theme or text size is announced to the frame.
    locale.subscribe(() => made.hello());
    new MutationObserver(() => made.hello()).observe(doc.documentElement, {
      attributes: true,
      attributeFilter: ['data-theme', 'data-text-zoom'],
    });
    win
      .matchMedia?.('(prefers-color-scheme: dark)')
      .addEventListener?.('change', () => made.hello());
    return made;
  };
  return {
    paired,
    draw,
    open: openEntry,
    showSender(address) {
      frame?.showSender(address);
      openEntry();
    },
    isPaired: () => pairing !== null,
  };
}
