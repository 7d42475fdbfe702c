// The panels of the rail drawn by their own mount function, each in an
// element of its own in the panel view, mounted when first shown.

import type { MountedPanel, PanelRegistry } from './panels.ts';

/** Shows a panel's own element (hiding the one shown before); false when the panel has none. */
export function createPanelHosts(
  doc: Document,
  panelView: HTMLElement,
  panels: PanelRegistry,
): (panel: string | null) => boolean {
  const mountedPanels = new Map<string, { host: HTMLElement; mounted: MountedPanel | null }>();
  let shownPanel: string | null = null;
  return (panel: string | null): boolean => {
    const definition = panel && panels.has(panel) ? panels.get(panel) : null;
    const wanted = definition?.mount ? definition.id : null;
    if (wanted !== shownPanel) {
      const before = shownPanel ? mountedPanels.get(shownPanel) : undefined;
      if (before) {
        before.host.hidden = true;
        before.mounted?.hidden?.();
      }
      shownPanel = wanted;
      if (wanted && definition?.mount) {
        let entry = mountedPanels.get(wanted);
        if (!entry) {
          const host = doc.createElement('section');
          host.setAttribute('data-panel-host', wanted);
          host.className = 'app-panel-host';
          panelView.append(host);
          entry = { host, mounted: definition.mount(host) ?? null };
          mountedPanels.set(wanted, entry);
        } else entry.mounted?.shown?.();
        entry.host.hidden = false;
      }
    }
    return wanted !== null;
  };
}
