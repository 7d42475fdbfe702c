// The mail view's menus: Escape closes the row menu and the open drop-down
// menus, and right clicks on entities run the actions screens register
// (the folders' own here).

import type { AppShellController } from './app-shell.ts';
import { createEntityActions, mountEntityMenus, type EntityActionRegistry } from './entity-menu.ts';

export function installMailMenus(
  doc: Document,
  app: HTMLElement,
  controller: AppShellController,
  t: (key: string) => string,
): EntityActionRegistry {
  // Escape closes the row menu.
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || !controller.getList()?.getModel().contextMenu) return;
    event.preventDefault();
    controller.runListAction('messageList.closeContextMenu', { getAttribute: () => null });
  });
  // Escape closes the open drop-down menus ("Plus d'actions", snooze, the move
  // form, …); the keyboard goes back to the menu's button when it was inside.
  doc.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || event.defaultPrevented) return;
    const open = [...app.querySelectorAll('details[open]')].filter((d) =>
      [...d.children].some((c) => ['menu', 'dialog'].includes(c.getAttribute('role') ?? '')),
    );
    if (open.length === 0) return;
    event.preventDefault();
    const focused = doc.activeElement;
    for (const menu of open) {
      menu.removeAttribute('open');
      if (focused && menu.contains(focused))
        (menu.querySelector('summary') as HTMLElement | null)?.focus();
    }
  });
  // Right clicks on entities: each item runs the screen's own actions, which screens register.
  const entityActions = createEntityActions();
  const FOLDER_ACTIONS: Record<string, string> = {
    'folder.select': 'select-folder',
    'folder.rename': 'folder.rename',
    'folder.delete': 'folder.delete',
    'folder.toggleFavorite': 'folder.toggleFavorite',
    'folder.export': 'folder.export',
    'folder.runRules': 'folder.runRules',
  };
  for (const [name, action] of Object.entries(FOLDER_ACTIONS))
    entityActions.register(name, (attributes) => {
      controller.handleAction(action, (attribute) => attributes[attribute] ?? null);
    });
  mountEntityMenus(app, entityActions.lookup, (key) => t(key));

  return entityActions;
}
