/**
 * The reader's side dock: tabs beside (or under) what is read, moved from
 * one side to the other, minimised or maximised. Where it sits and how large
 * it is stay as the user left them, from one reader to the next.
 */

import { el } from './dom.ts';
import { t } from './i18n.ts';

export interface DockTab {
  readonly id: string;
  readonly label: string;
  /** Draws the tab's content; called when the tab is first shown. */
  readonly fill: (panel: HTMLElement) => void;
}

export type DockSide = 'right' | 'bottom';
export type DockSize = 'normal' | 'min' | 'max';

export interface DockLayout {
  readonly side: DockSide;
  readonly size: DockSize;
}

const STORE_KEY = 'pravelon.dock';

/** The layout kept in this browser; anything unreadable falls back to the right, normal size. */
export function readLayout(raw: string | null): DockLayout {
  try {
    const value = JSON.parse(raw ?? '{}') as Record<string, unknown>;
    return {
      side: value['side'] === 'bottom' ? 'bottom' : 'right',
      size: value['size'] === 'min' || value['size'] === 'max' ? value['size'] : 'normal',
    };
  } catch {
    return { side: 'right', size: 'normal' };
  }
}

function storedLayout(): DockLayout {
  try {
    return readLayout(localStorage.getItem(STORE_KEY));
  } catch {
    return readLayout(null);
  }
}

function keepLayout(layout: DockLayout): void {
  try {
    localStorage.setItem(STORE_KEY, JSON.stringify(layout));
  } catch {
    // A browser without storage keeps the layout for this reader only.
  }
}

/**
 * Puts the dock beside the article's content: the content moves into a main
 * column, the dock follows it. Without tabs the article stays as it was.
 */
export function attachDock(article: HTMLElement, tabs: readonly DockTab[]): HTMLElement | null {
  if (tabs.length === 0) return null;
  let layout = storedLayout();
  const main = el('div', { class: 'reader-main' });
  main.append(...article.childNodes);
  const bar = el('div', {
    class: 'dock-tabs',
    role: 'tablist',
    'aria-label': t('digest.dock.label'),
  });
  const panels = el('div', { class: 'dock-panels' });
  const buttons: HTMLButtonElement[] = [];
  const filled = new Set<string>();
  const show = (index: number, focus = false) => {
    buttons.forEach((b, i) => {
      const on = i === index;
      b.setAttribute('aria-selected', String(on));
      b.tabIndex = on ? 0 : -1;
      const panel = panels.children[i] as HTMLElement;
      panel.hidden = !on;
      if (on && !filled.has(tabs[i]!.id)) {
        filled.add(tabs[i]!.id);
        tabs[i]!.fill(panel);
      }
    });
    if (focus) buttons[index]!.focus();
  };
  tabs.forEach((tab, i) => {
    const button = el(
      'button',
      {
        type: 'button',
        role: 'tab',
        id: `dock-tab-${tab.id}`,
        'aria-controls': `dock-panel-${tab.id}`,
      },
      tab.label,
    );
    button.addEventListener('click', () => show(i));
    buttons.push(button);
    bar.append(button);
    panels.append(
      el('div', {
        role: 'tabpanel',
        id: `dock-panel-${tab.id}`,
        'aria-labelledby': button.id,
        class: 'dock-panel',
      }),
    );
  });
  bar.addEventListener('keydown', (event) => {
    const at = buttons.indexOf(document.activeElement as HTMLButtonElement);
    if (at < 0) return;
    const last = buttons.length - 1;
    const next =
      event.key === 'ArrowRight' || event.key === 'ArrowDown'
        ? (at + 1) % buttons.length
        : event.key === 'ArrowLeft' || event.key === 'ArrowUp'
          ? (at - 1 + buttons.length) % buttons.length
          : event.key === 'Home'
            ? 0
            : event.key === 'End'
              ? last
              : -1;
    if (next < 0) return;
    event.preventDefault();
    show(next, true);
  });
  const tool = (cls: string, label: string) =>
    el('button', { type: 'button', class: `quiet-button dock-tool ${cls}` }, label);
  const side = tool('dock-move', t('digest.dock.side'));
  const min = tool('dock-minimise', t('digest.dock.min'));
  const max = tool('dock-maximise', t('digest.dock.max'));
  const dock = el(
    'aside',
    { class: 'dock', 'aria-label': t('digest.dock.label') },
    el('div', { class: 'dock-head' }, bar, el('div', { class: 'dock-tools' }, side, min, max)),
    panels,
  );
  const apply = () => {
    article.classList.add('has-dock');
    article.classList.toggle('dock-right', layout.side === 'right');
    article.classList.toggle('dock-bottom', layout.side === 'bottom');
    article.classList.toggle('dock-min', layout.size === 'min');
    article.classList.toggle('dock-max', layout.size === 'max');
    dock.dataset['side'] = layout.side;
    dock.dataset['size'] = layout.size;
    min.setAttribute('aria-pressed', String(layout.size === 'min'));
    max.setAttribute('aria-pressed', String(layout.size === 'max'));
    panels.hidden = layout.size === 'min';
  };
  const change = (next: DockLayout) => {
    layout = next;
    keepLayout(layout);
    apply();
  };
  side.addEventListener('click', () =>
    change({ ...layout, side: layout.side === 'right' ? 'bottom' : 'right' }),
  );
  min.addEventListener('click', () =>
    change({ ...layout, size: layout.size === 'min' ? 'normal' : 'min' }),
  );
  max.addEventListener('click', () =>
    change({ ...layout, size: layout.size === 'max' ? 'normal' : 'max' }),
  );
  article.replaceChildren(main, dock);
  apply();
  show(0);
  return dock;
}
