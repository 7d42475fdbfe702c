// The folder sidebar's toggle: the title bar's button, Ctrl+B (⌘B on macOS)
// and a click on the rail's mail button while the mail is shown; the layout
// rules themselves live in the app shell's sidebar module. Also binds the
// mail screen's splitters, whose sizes go to the appearance settings.

import { bindViewSplitters } from '@voldrane/ui-socle/splitters';
import { createSidebarLayout, type SidebarLayout } from './sidebar.ts';
import { isMacPlatform } from '../commands/shortcuts.ts';
import type { SettingsService } from '../settings/service.ts';
import type { Frame } from './frame.ts';
import type { MountContext } from '../host/mount-context.ts';

export const SIDEBAR_ACTION = 'app.sidebar.toggle';

type Json = Record<string, unknown>;

const DOCK_SIZE_NAMES: Record<string, string> = {
  dockHeight: 'readingDockHeight',
  dockWidth: 'readingDockWidth',
};

export function mountSidebar(
  context: MountContext,
  frame: Frame,
  options: { mailShown: () => boolean; settingsService: () => SettingsService },
): SidebarLayout {
  const { doc, app, t, locale } = context;
  const mac = isMacPlatform(context.win.navigator);
  const layout = createSidebarLayout({
    doc,
    storage: context.storage,
    mac,
    keepsOverlay: (target) =>
      target.closest(`[data-role="panel-sidebar"], [data-action="${SIDEBAR_ACTION}"]`) !== null,
    onChange: (state) => item(state.narrow ? state.overlay : state.stored),
  });
  function item(pressed: boolean): void {
    frame.titleBar.setItem('sidebar', {
      side: 'left',
      action: SIDEBAR_ACTION,
      label: t('app.layout.sidebar'),
      shortcut: mac ? '⌘B' : 'Ctrl+B',
      pressed,
      icon: '<svg viewBox="0 0 16 16" aria-hidden="true"><rect x="1.5" y="2.5" width="13" height="11" rx="1.5" fill="none" stroke="currentColor"/><path d="M6 3v10" stroke="currentColor"/></svg>',
    });
  }
  const redraw = (): void => {
    const s = layout.getState();
    item(s.narrow ? s.overlay : s.stored);
  };
  redraw();
  locale.subscribe(redraw);
  // Before the rail's own handler: a click on Mail while the mail is shown toggles the sidebar.
  app.addEventListener(
    'click',
    (event) => {
      const target = (event.target as Element | null)?.closest?.('[data-action]');
      const action = target?.getAttribute('data-action');
      if (action === SIDEBAR_ACTION) {
        event.preventDefault();
        layout.toggle();
      } else if (
        action === 'app.panel' &&
        target?.getAttribute('data-panel') === 'mail' &&
        options.mailShown()
      )
        layout.toggle();
    },
    true,
  );

  bindViewSplitters({
    root: app,
    onResize: (splitterKey, size) => {
      // The dock's sizes are kept under the names the appearance reads back at start.
      const key = DOCK_SIZE_NAMES[splitterKey] ?? splitterKey;
      const service = options.settingsService();
      void service
        .getSettings()
        .then((settings) => {
          const appearance = (settings.appearance ?? {}) as Json;
          const sizes = { ...((appearance.paneSizes as Json | undefined) ?? {}) };
          if (size === undefined) delete sizes[key];
          else sizes[key] = Math.round(size);
          return service.updateSettings({ appearance: { paneSizes: sizes } });
        })
        .catch(() => undefined);
    },
    onCollapse: (splitterKey) => {
      // The reading dock dragged below half its minimum folds to its head, as its own
      // "min" button does (which also stores the state); the folders column has its toggle.
      if (!splitterKey.startsWith('dock')) return;
      const minimise = app.querySelector<HTMLElement>(
        '[data-component="reading-pane"][data-layout="dock"] [data-dock-action="min"][aria-pressed="false"]',
      );
      minimise?.click();
    },
  });
  return layout;
}
