// Context menus on the things a screen shows (a folder row today; people,
// events, contacts and feeds as their screens arrive). A menu holds no logic
// of its own: each item runs, in order, named actions the screen already
// offers, with the entity's data attributes. Items whose actions are not on
// the current screen are left out; with none left the browser's menu stays.

import { escapeHtml } from '@voldrane/ui-socle/keys';

export interface EntityMenuItem {
  labelKey: string;
  steps: readonly string[];
  /** A selector that must match somewhere in the document. */
  requires?: string;
}

export interface EntityKind {
  name: string;
  selector: string;
  /** Inner elements whose data attributes are added to the entity's. */
  attributesFrom?: readonly string[];
  items(entity: Element): EntityMenuItem[];
}

const FOLDER_TOOLS = '[data-role="folder-manage"]';
const checked = (entity: Element, selector: string): boolean =>
  (entity.querySelector(selector) as HTMLInputElement | null)?.checked === true;
const item = (labelKey: string, ...steps: string[]): EntityMenuItem => ({ labelKey, steps });

/**
 * The kinds, tried in this order. Each screen draws its entities with these
 * selectors; an item shows only when every action it names exists on the
 * screen, so a kind lights up when its screen registers its actions.
 */
export const ENTITY_KINDS: readonly EntityKind[] = [
  {
    name: 'message-address',
    selector: '[data-address-email]',
    items: (entity) =>
      entity.getAttribute('data-address-known') === 'true'
        ? [item('contacts.associate.open', 'message.address.openContact')]
        : [
            item('contacts.quickAdd.button', 'message.address.addContact'),
            item('contacts.associate.action', 'message.address.associateContact'),
          ],
  },
  {
    name: 'agenda-event',
    selector: '[data-action="agenda.editEvent"][data-event-id]',
    items: () => [
      item('agenda.event.edit', 'agenda.editEvent'),
      item('agenda.event.duplicate', 'agenda.editEvent', 'agenda.duplicateEvent'),
      item('agenda.event.delete', 'agenda.editEvent', 'agenda.deleteEvent'),
    ],
  },
  {
    name: 'agenda-calendar',
    selector: '[data-role="calendar-row"]',
    attributesFrom: ['[data-action="agenda.editCalendar"]'],
    items: (entity) => [
      item('agenda.collection.title', 'agenda.editCalendar'),
      item(
        checked(entity, 'input[type="checkbox"]') ? 'app.context.hide' : 'app.context.show',
        'agenda.toggleCalendar',
      ),
    ],
  },
  {
    name: 'task',
    selector: '[data-role="task-row"]',
    items: (entity) => [
      item('tasks.edit', 'tasks.editTask'),
      item(
        checked(entity, 'input[type="checkbox"]')
          ? 'app.context.reopenTask'
          : 'tasks.complete.label',
        'tasks.toggleComplete',
      ),
      item('tasks.delete', 'tasks.editTask', 'tasks.deleteTask'),
    ],
  },
  {
    name: 'task-list',
    selector: '[data-role="task-list-row"]',
    attributesFrom: ['[data-action="tasks.editList"]'],
    items: (entity) => [
      item('agenda.collection.title', 'tasks.editList'),
      item(
        checked(entity, 'input[type="checkbox"]') ? 'app.context.hide' : 'app.context.show',
        'tasks.toggleList',
      ),
      item('tasks.new', 'tasks.newTask'),
    ],
  },
  {
    name: 'contact',
    selector: '[data-action="contacts.select"][data-contact-id]',
    items: () => [
      item('app.context.open', 'contacts.select'),
      item('contacts.compose', 'contacts.compose'),
      item('contacts.edit.title', 'contacts.select', 'contacts.edit'),
      item('contacts.sendCard', 'contacts.sendCard'),
    ],
  },
  {
    name: 'contact-group',
    selector: '[data-action="contacts.filterGroup"][data-group-id]',
    items: () => [
      item('app.context.open', 'contacts.filterGroup'),
      item('contacts.group.compose', 'contacts.filterGroup', 'contacts.group.compose'),
      item('contacts.group.rename', 'contacts.filterGroup', 'contacts.renameGroup'),
      item('contacts.group.delete', 'contacts.filterGroup', 'contacts.deleteGroup'),
    ],
  },
  {
    name: 'feed-entry',
    selector: '[data-role="feed-entry"]',
    attributesFrom: ['[data-action="feeds.open"]'],
    items: (entity) => [
      item('app.context.open', 'feeds.open'),
      item(
        entity.getAttribute('data-unread') === 'true'
          ? 'feeds.entry.markRead'
          : 'feeds.entry.markUnread',
        'feeds.toggleUnread',
      ),
      item(
        entity.getAttribute('data-flagged') === 'true' ? 'feeds.entry.unflag' : 'feeds.entry.flag',
        'feeds.toggleFlag',
      ),
    ],
  },
  {
    name: 'feed',
    selector: '[data-action="feeds.select"][data-feed-id]',
    items: () => [
      item('app.context.open', 'feeds.select'),
      item('feeds.refresh', 'feeds.select', 'feeds.refresh'),
      item('feeds.remove', 'feeds.select', 'feeds.remove'),
    ],
  },
  {
    name: 'mail-folder',
    selector: '[data-action="select-folder"]',
    items(entity) {
      // Rename and delete only where the folder's use and rights allow them.
      const special = entity.hasAttribute('data-special-use') || entity.hasAttribute('data-fixed');
      const tool = (action: string) => `${FOLDER_TOOLS} [data-action="${action}"]`;
      return [
        item('app.context.open', 'folder.select'),
        {
          ...item('folders.favorites.toggle', 'folder.select', 'folder.toggleFavorite'),
          requires: tool('folder.toggleFavorite'),
        },
        ...(special
          ? []
          : [
              {
                ...item('folders.manage.renameOrMove', 'folder.select', 'folder.rename'),
                requires: tool('folder.new'),
              },
            ]),
        {
          ...item('folders.manage.export', 'folder.select', 'folder.export'),
          requires: tool('folder.export'),
        },
        {
          ...item('folders.manage.runRules', 'folder.select', 'folder.runRules'),
          requires: tool('folder.runRules'),
        },
        ...(special
          ? []
          : [
              {
                ...item('folders.manage.delete', 'folder.select', 'folder.delete'),
                requires: tool('folder.new'),
              },
            ]),
      ];
    },
  },
];

/** The named actions screens offer to the menus; a screen registers its own as it mounts. */
export interface EntityActionRegistry {
  register(name: string, run: (attributes: EntityAttributes) => void): () => void;
  lookup: ScreenActions;
}

export function createEntityActions(): EntityActionRegistry {
  const actions = new Map<string, (attributes: EntityAttributes) => void>();
  return {
    register(name, run) {
      actions.set(name, run);
      return () => {
        if (actions.get(name) === run) actions.delete(name);
      };
    },
    lookup: (name) => actions.get(name) ?? null,
  };
}

export type EntityAttributes = Readonly<Record<string, string>>;
/** The named actions of the current screen. */
export type ScreenActions = (name: string) => ((attributes: EntityAttributes) => void) | null;

/** The entity under a clicked element: the first kind, in table order, with a matching ancestor. */
export function findEntity(
  target: Element,
  kinds: readonly EntityKind[] = ENTITY_KINDS,
): { kind: EntityKind; element: Element } | null {
  for (const kind of kinds) {
    const element = target.closest(kind.selector);
    if (element) return { kind, element };
  }
  return null;
}

/** Every data- attribute but data-action and data-role: the entity's own first, the first value winning. */
export function entityAttributes(kind: EntityKind, element: Element): EntityAttributes {
  const found: Record<string, string> = {};
  const take = (from: Element) => {
    for (const name of from.getAttributeNames()) {
      if (!name.startsWith('data-') || name === 'data-action' || name === 'data-role') continue;
      if (!(name in found)) found[name] = from.getAttribute(name) ?? '';
    }
  };
  take(element);
  for (const selector of kind.attributesFrom ?? [])
    for (const inner of element.querySelectorAll(selector)) take(inner);
  return found;
}

export function offeredItems(
  kind: EntityKind,
  element: Element,
  actions: ScreenActions,
  doc: Document,
): EntityMenuItem[] {
  return kind
    .items(element)
    .filter(
      (item) =>
        item.steps.every((step) => actions(step) !== null) &&
        (!item.requires || doc.querySelector(item.requires) !== null),
    );
}

/** Where a menu goes: at the point, kept at least 4 px inside the window. */
export function placeMenu(
  x: number,
  y: number,
  size: { width: number; height: number },
  view: { width: number; height: number },
): { left: number; top: number } {
  const margin = 4;
  return {
    left: Math.max(margin, Math.min(x, view.width - size.width - margin)),
    top: Math.max(margin, Math.min(y, view.height - size.height - margin)),
  };
}

export interface EntityMenus {
  close(returnFocus: boolean): void;
  dispose(): void;
}

/** Opens the menus on right clicks, the Context Menu key and Shift+F10 inside `root`. */
export function mountEntityMenus(
  root: HTMLElement,
  actions: ScreenActions,
  t: (key: string) => string,
  kinds: readonly EntityKind[] = ENTITY_KINDS,
): EntityMenus {
  const doc = root.ownerDocument;
  const view = doc.defaultView!;
  let menu: HTMLElement | null = null;
  let returnTo: HTMLElement | null = null;

  const close = (returnFocus: boolean): void => {
    if (!menu) return;
    menu.remove();
    menu = null;
    const back = returnTo;
    returnTo = null;
    if (returnFocus && back?.isConnected) back.focus();
  };

  const open = (target: Element, x: number, y: number): boolean => {
    const entity = findEntity(target, kinds);
    if (!entity) return false;
    const items = offeredItems(entity.kind, entity.element, actions, doc);
    if (items.length === 0) return false;
    close(false);
    const attributes = entityAttributes(entity.kind, entity.element);
    const active = doc.activeElement as HTMLElement | null;
    returnTo =
      active && active !== doc.body && root.contains(active)
        ? active
        : entity.element.matches('button, [tabindex], a[href], input')
          ? (entity.element as HTMLElement)
          : entity.element.querySelector<HTMLElement>('button, [tabindex], a[href], input');
    const element = doc.createElement('div');
    element.setAttribute('data-component', 'entity-context-menu');
    element.setAttribute('data-kind', entity.kind.name);
    element.setAttribute('role', 'menu');
    element.setAttribute('aria-label', t('app.context.label'));
    element.innerHTML = items
      .map(
        (item, index) =>
          `<button type="button" role="menuitem" tabindex="-1" data-index="${index}">${escapeHtml(t(item.labelKey))}</button>`,
      )
      .join('');
    doc.body.append(element);
    menu = element;
    const box = element.getBoundingClientRect();
    const place = placeMenu(
      x,
      y,
      { width: box.width, height: box.height },
      { width: view.innerWidth, height: view.innerHeight },
    );
    element.style.setProperty('left', `${place.left}px`);
    element.style.setProperty('top', `${place.top}px`);
    const buttons = () => [...element.querySelectorAll<HTMLElement>('[role="menuitem"]')];
    const choose = (index: number) => {
      const item = items[index];
      close(true);
      for (const step of item?.steps ?? []) {
        const run = actions(step);
        if (!run) return;
        run(attributes);
      }
    };
    element.addEventListener('click', (event) => {
      const button = (event.target as Element).closest('[role="menuitem"]');
      if (button) choose(Number(button.getAttribute('data-index')));
    });
    element.addEventListener('keydown', (event) => {
      // The page's shortcuts stay quiet while a menu has the keys.
      event.stopPropagation();
      const list = buttons();
      const at = list.indexOf(doc.activeElement as HTMLElement);
      let next: number | null = null;
      if (event.key === 'ArrowDown') next = (at + 1) % list.length;
      else if (event.key === 'ArrowUp') next = (at - 1 + list.length) % list.length;
      else if (event.key === 'Home') next = 0;
      else if (event.key === 'End') next = list.length - 1;
      else if (event.key === 'Escape' || event.key === 'Tab') {
        event.preventDefault();
        close(true);
        return;
      } else if (event.key === 'Enter' || event.key === ' ') {
        event.preventDefault();
        if (at >= 0) choose(at);
        return;
      }
      if (next !== null) {
        event.preventDefault();
        list[next]?.focus();
      }
    });
    buttons()[0]?.focus();
    return true;
  };

  const onContextMenu = (event: MouseEvent): void => {
    const target = event.target as Element | null;
    if (!target || !root.contains(target)) return;
    if (open(target, event.clientX, event.clientY)) event.preventDefault();
  };
  const onKey = (event: KeyboardEvent): void => {
    if (event.key !== 'ContextMenu' && !(event.key === 'F10' && event.shiftKey)) return;
    const focused = doc.activeElement;
    if (!focused || !root.contains(focused)) return;
    const box = focused.getBoundingClientRect();
    if (open(focused, box.left + 8, box.bottom)) event.preventDefault();
  };
  const onPointer = (event: Event): void => {
    if (menu && !menu.contains(event.target as Node)) close(false);
  };
  const onBlur = (): void => close(false);
  doc.addEventListener('contextmenu', onContextMenu);
  doc.addEventListener('keydown', onKey);
  doc.addEventListener('pointerdown', onPointer, true);
  view.addEventListener('blur', onBlur);
  view.addEventListener('resize', onBlur);
  return {
    close,
    dispose() {
      close(false);
      doc.removeEventListener('contextmenu', onContextMenu);
      doc.removeEventListener('keydown', onKey);
      doc.removeEventListener('pointerdown', onPointer, true);
      view.removeEventListener('blur', onBlur);
      view.removeEventListener('resize', onBlur);
    },
  };
}
