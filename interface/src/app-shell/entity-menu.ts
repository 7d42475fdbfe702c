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

export const ENTITY_KINDS: readonly EntityKind[] = [
  {
    name: 'mail-folder',
    selector: '[data-action="select-folder"]',
    items(entity) {
      const special = entity.hasAttribute('data-special-use');
      return [
        { labelKey: 'app.context.open', steps: ['folder.select'] },
        ...(special
          ? []
          : [
              {
                labelKey: 'folders.manage.renameOrMove',
                steps: ['folder.select', 'folder.rename'],
                requires: `${FOLDER_TOOLS} [data-action="folder.new"]`,
              },
              {
                labelKey: 'folders.manage.delete',
                steps: ['folder.select', 'folder.delete'],
                requires: `${FOLDER_TOOLS} [data-action="folder.new"]`,
              },
            ]),
      ];
    },
  },
];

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
