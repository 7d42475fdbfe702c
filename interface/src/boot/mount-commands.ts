// The keyboard commands of the page: the key dispatcher on the document, the
// command palette (Ctrl+K, ⌘K on macOS, and the title bar's search button),
// and the runner and catalogue the assistant uses.

import { bindCommands } from '../commands/binding.ts';
import { commandCatalogue, runCommand } from '../commands/catalogue.ts';
import { createDispatcher, keyPlace } from '../commands/dispatcher.ts';
import { createPageHost, rowSelector, type HostExtras } from '../commands/page-host.ts';
import { createCommandPalette, type CommandPalette } from '../commands/palette.ts';
import type { CommandRegistry } from '../commands/registry.ts';
import { createShortcutHelp } from '../commands/shortcut-help.ts';
import { isMacPlatform } from '../commands/shortcuts.ts';
import type { Frame } from '../app-shell/frame.ts';
import type { MountContext } from '../host/mount-context.ts';

export interface PageCommands {
  palette: CommandPalette;
  /** Runs a command by id when it is available now; true when it ran. */
  run(id: string): boolean;
  catalogue(): ReturnType<typeof commandCatalogue>;
  dispose(): void;
}

export function mountCommands(
  context: MountContext,
  frame: Frame,
  overrides: () => Readonly<Record<string, string>>,
  extras: HostExtras = {},
): PageCommands {
  const { doc, app, t, locale } = context;
  const mac = isMacPlatform(context.win.navigator);
  const host = createPageHost(app, extras);
  let palette: CommandPalette;
  const bind = (): CommandRegistry =>
    bindCommands({
      t: (key) => t(key),
      overrides: overrides(),
      host,
      openPalette: (mode) => palette.open(mode),
      openHelp: () => help.open(),
      rowSelector,
    });
  const help = createShortcutHelp({ doc, bind, t: (key) => t(key), mac });
  palette = createCommandPalette({
    doc,
    bind,
    t: (key) => t(key),
    locale: () => locale.getLocale(),
    mac,
  });
  const dispatcher = createDispatcher({ bind, openPalette: () => palette.open('commands'), mac });

  const onKey = (event: KeyboardEvent): void => {
    if (event.defaultPrevented || palette.isOpen() || help.isOpen()) return;
    const target = event.target instanceof doc.defaultView!.Element ? event.target : null;
    if (dispatcher.handle(event, keyPlace(target))) event.preventDefault();
  };
  doc.addEventListener('keydown', onKey);

  const searchItem = (): void =>
    frame.titleBar.setItem('search', {
      side: 'center',
      action: 'app.palette.open',
      label: t('app.titlebar.search'),
      variant: 'search',
      shortcut: mac ? '⌘K' : 'Ctrl+K',
      showLabel: true,
    });
  searchItem();
  const stopLocale = locale.subscribe(searchItem);
  const onClick = (event: MouseEvent): void => {
    const button = (event.target as Element | null)?.closest?.('[data-action="app.palette.open"]');
    if (!button) return;
    event.preventDefault();
    palette.open('commands');
  };
  doc.addEventListener('click', onClick);

  return {
    palette,
    run: (id) => runCommand(bind, id),
    catalogue: () => commandCatalogue(bind),
    dispose() {
      doc.removeEventListener('keydown', onKey);
      doc.removeEventListener('click', onClick);
      stopLocale?.();
      palette.hide();
      help.hide();
    },
  };
}
