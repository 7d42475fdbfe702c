// The reading pane's dock in the mail view: its side and state kept in the
// settings (read when the pane first shows), mirrored on the document, its
// head measured again as its size changes, and its tabs and buttons.

import type { InterfaceJournal } from '../host/journal.ts';
import type { RenderHost } from '../host/render-host.ts';
import { createDock, readDock, refreshDockOverflow, type DockSettings } from '../reading/dock.ts';
import { fitReadingToolbar } from '../reading/pane-fit.ts';
import type { SettingsService } from '../settings/service.ts';
import type { AppShellController } from './app-shell.ts';

export function wireReadingDock(parts: {
  doc: Document;
  win: Window;
  journal: InterfaceJournal;
  inbox: HTMLElement;
  inboxHost: RenderHost;
  controller: AppShellController;
  settingsService: () => SettingsService;
  /** Asks for a redraw of the view. */
  schedule(): void;
}): {
  dock: ReturnType<typeof createDock>;
  /** Reads the dock's settings once (again after a failed read). */
  readDockSettings(): void;
  /** Measures the dock's head and the pane's toolbar again. */
  refreshDock(): void;
} {
  const { doc, win, journal, inbox, inboxHost, controller, schedule } = parts;
  // The dock keeps its side and state in the settings; they are read when the settings are.
  const mirrorDock = (dock: DockSettings): void => {
    doc.documentElement.setAttribute('data-reading-dock-side', dock.side);
    doc.documentElement.setAttribute('data-reading-dock-state', dock.state);
  };
  // A change the user made before the settings were read is theirs to keep.
  let changed = false;
  const dock = createDock(readDock(null), (state) => {
    changed = true;
    mirrorDock(state);
    void parts
      .settingsService()
      .updateSettings({ appearance: { readingDock: state } })
      .catch((error: unknown) =>
        journal.record(`volet de lecture : réglage non enregistré (${String(error)})`),
      );
  });
  let dockRead = false;
  const readDockSettings = (): void => {
    if (dockRead) return;
    dockRead = true;
    void parts
      .settingsService()
      .getSettings()
      .then((settings) => {
        if (!changed) dock.restore(readDock(settings.appearance?.readingDock));
        mirrorDock(dock.getModel());
        schedule();
      })
      .catch(() => (dockRead = false));
  };
  // The dock's head and the pane's toolbar are measured again whenever their
  // size changes (a redraw that brought their items back, a wider pane, a late
  // layout), not only on renders.
  const Observer = doc.defaultView?.ResizeObserver;
  const measured = Observer ? new Observer(() => refreshDock()) : null;
  let watched: (Element | null)[] = [];
  const refreshDock = (): void => {
    const reading = inbox.querySelector<HTMLElement>('[data-component="reading-pane"]');
    const pane = reading?.getAttribute('data-layout') === 'dock' ? reading : null;
    const parts = [
      pane?.querySelector('[data-role="dock-head"]') ?? null,
      reading?.querySelector('[data-role="reading-toolbar"]') ?? null,
    ];
    if (parts.some((part, i) => part !== watched[i])) {
      for (const part of watched) if (part) measured?.unobserve(part);
      for (const part of parts) if (part) measured?.observe(part);
      watched = parts;
    }
    if (reading) fitReadingToolbar(reading);
    if (pane) refreshDockOverflow(pane);
  };
  win.addEventListener('resize', refreshDock);
  // The dock's tabs and buttons, then the reading pane's own actions.
  inboxHost.addEventListener('click', (event) => {
    if (!event.within('[data-component="reading-pane"]')) return;
    const pick = event.target?.closest('[data-dock-pick]') ?? null;
    const tab = event.target?.closest('[data-dock-tab][role="tab"]') ?? null;
    const which = event.target?.closest('[data-dock-action]') ?? null;
    const pane = controller.getModel().readingPane;
    const tabs =
      pane && 'model' in pane
        ? [...inbox.querySelectorAll('[data-role="dock-tabs"] > [role="tab"]')].map(
            (e) => e.getAttribute('data-dock-tab') ?? '',
          )
        : [];
    const chosen = pick?.getAttribute('data-dock-pick') ?? tab?.getAttribute('data-dock-tab');
    if (pick) pick.closest('details')?.toggleAttribute('open', false);
    if (chosen) dock.clickTab(chosen, tabs);
    else if (which) dock.action(which.getAttribute('data-dock-action') ?? '');
    if (chosen || which) {
      event.preventDefault();
      schedule();
    }
  });
  return { dock, readDockSettings, refreshDock };
}
