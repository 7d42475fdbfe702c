// The settings screen in the page: the navigation column (grouped, searchable,
// a back button on a narrow window), the status line of the save flow, and
// every shown section one below the other, each redrawn on its own render
// host so that a save elsewhere never touches what is being typed here.

import { SETTINGS_SECTION_ICONS } from '@voldrane/ui-socle/icons';
import { createRenderHost, type RenderHost } from '../host/render-host.ts';
import { isMacPlatform, shortcutOfKey } from '../commands/shortcuts.ts';
import { ACCOUNT_DRAG_TYPE } from './account-pages.ts';
import { esc } from './page-markup.ts';
import { navLabelKey, isSectionId, type SectionId } from './sections.ts';
import type { SettingsController, T } from './settings-page.ts';

const THEMES = ['light', 'dark', 'system'];
const DENSITIES = ['compact', 'comfortable', 'spacious'];

export function renderNavigation(controller: SettingsController, t: T): string {
  const groups = controller.navigation();
  if (!groups.length)
    return `<p data-role="settings-nav-none" role="status">${esc(t('settings.nav.search.none'))}</p>`;
  const icons = SETTINGS_SECTION_ICONS as Readonly<Record<string, string>>;
  return groups
    .map(
      ({ group, sections }) =>
        `<div class="settings-nav-group" data-group="${group}"><h2>${esc(t(`settings.nav.group.${group}`))}</h2><ul>` +
        sections
          .map((id) => {
            const label = t(navLabelKey(id));
            return (
              `<li><button type="button" data-action="settings.section" data-section="${id}" data-tooltip="${esc(label)}">` +
              `${icons[id] ?? ''}<span>${esc(label)}</span></button></li>`
            );
          })
          .join('') +
        `</ul></div>`,
    )
    .join('');
}

export function renderStatus(controller: SettingsController, t: T): string {
  const { saved, saveFailed } = controller.getModel();
  if (saveFailed)
    return `<p role="alert" data-role="settings-status" data-save-failed-section="${saveFailed}" data-tone="error">${esc(t('settings.saveFailed'))}</p>`;
  return (
    `<p role="status" aria-live="polite" data-role="settings-status"` +
    `${saved ? ` data-saved-section="${saved}" data-tone="ok"` : ''}>${saved ? esc(t('settings.saved')) : ''}</p>`
  );
}

export interface SettingsScreen {
  /** Scrolls to a section (or opens it on a narrow window). */
  showSection(id: SectionId): void;
  dispose(): void;
}

export function mountSettingsScreen(
  root: HTMLElement,
  controller: SettingsController,
  t: T,
  subscribeLocale: (listener: () => void) => () => void,
): SettingsScreen {
  const doc = root.ownerDocument;
  root.innerHTML =
    `<div class="settings-screen" data-component="settings-screen">` +
    `<nav class="settings-nav" data-role="settings-nav"><label class="settings-nav-search">` +
    `<input type="search" name="settings-nav-search" data-role="settings-nav-search"></label>` +
    `<div data-role="settings-nav-list"></div></nav>` +
    `<div class="settings-main" data-role="settings-main"><header class="settings-header">` +
    `<button type="button" data-action="settings.back" data-role="settings-back"></button>` +
    `<h1></h1><div data-role="settings-status-host"></div></header>` +
    `<div data-role="settings-sections"></div></div></div>`;
  const screen = root.querySelector<HTMLElement>('[data-component="settings-screen"]')!;
  const search = root.querySelector<HTMLInputElement>('[data-role="settings-nav-search"]')!;
  const navHost = createRenderHost(root.querySelector('[data-role="settings-nav-list"]')!);
  const statusHost = createRenderHost(root.querySelector('[data-role="settings-status-host"]')!);
  const sectionsBox = root.querySelector<HTMLElement>('[data-role="settings-sections"]')!;
  const heading = root.querySelector('h1')!;
  const back = root.querySelector<HTMLElement>('[data-role="settings-back"]')!;
  const hosts = new Map<SectionId, { element: HTMLElement; host: RenderHost }>();

  const sectionHost = (id: SectionId) => {
    let entry = hosts.get(id);
    if (!entry) {
      const element = doc.createElement('section');
      element.className = 'settings-section';
      element.id = `settings-section-${id}`;
      element.setAttribute('data-section', id);
      element.setAttribute('aria-labelledby', `settings-heading-${id}`);
      entry = { element, host: createRenderHost(element) };
      hosts.set(id, entry);
    }
    return entry;
  };

  const main = root.querySelector<HTMLElement>('[data-role="settings-main"]')!;
  // The section last worked in (focus or navigation); the page's redraws keep it in place.
  let current: HTMLElement | null = null;
  /**
   * The section the person is on: the one last worked in while it shows,
   * else the first one showing at the top of the scrolled area; with its
   * distance from that top.
   */
  const anchor = (): { element: HTMLElement; top: number } | null => {
    const area = main.getBoundingClientRect();
    const shows = (e: HTMLElement) => {
      const box = e.getBoundingClientRect();
      return e.isConnected && box.bottom > area.top + 1 && box.top < area.bottom - 1;
    };
    const sections = [...hosts.values()].map((e) => e.element);
    const element =
      (current && sections.includes(current) && shows(current) ? current : null) ??
      sections.find(shows);
    return element ? { element, top: element.getBoundingClientRect().top - area.top } : null;
  };

  const render = (): void => {
    // Sections above change height when their texts change (a new language):
    // the scroll follows the current section, which WebKit does not do itself.
    const before = main.scrollTop > 0 ? anchor() : null;
    drawAll();
    if (before?.element.isConnected) {
      const moved =
        before.element.getBoundingClientRect().top - main.getBoundingClientRect().top - before.top;
      if (Math.abs(moved) >= 1) main.scrollTo({ top: main.scrollTop + moved, behavior: 'instant' });
    }
  };

  const drawAll = (): void => {
    const model = controller.getModel();
    const view = controller.view();
    const appearance = view.section('appearance');
    screen.setAttribute(
      'data-theme',
      THEMES.includes(String(appearance.theme)) ? String(appearance.theme) : 'system',
    );
    screen.setAttribute(
      'data-density',
      DENSITIES.includes(String(appearance.density)) ? String(appearance.density) : 'comfortable',
    );
    if (model.narrowSection) screen.setAttribute('data-narrow-section', model.narrowSection);
    else screen.removeAttribute('data-narrow-section');
    heading.textContent = t('settings.title');
    back.textContent = t('settings.title');
    search.placeholder = t('settings.nav.search');
    search.setAttribute('aria-label', t('settings.nav.search'));
    navHost.innerHTML = renderNavigation(controller, t);
    statusHost.innerHTML = renderStatus(controller, t);
    const shown = controller.shownPages();
    const ids = shown.map((page) => page.id);
    for (const [id, entry] of hosts) if (!ids.includes(id)) entry.element.remove();
    let previous: HTMLElement | null = null;
    for (const page of shown) {
      const { element, host } = sectionHost(page.id);
      element.toggleAttribute('data-narrow-open', model.narrowSection === page.id);
      if (element.parentElement !== sectionsBox || element.previousElementSibling !== previous)
        previous ? previous.after(element) : sectionsBox.prepend(element);
      host.innerHTML =
        `<h2 id="settings-heading-${page.id}">${esc(t(navLabelKey(page.id)))}</h2>` +
        page.render(view);
      previous = element;
    }
  };
  const schedule = (): void => statusHost.scheduleRender(render);
  const unsubscribe = controller.subscribe(schedule);
  const unsubscribeLocale = subscribeLocale(schedule);
  render();

  const showSection = (id: SectionId): void => {
    current = hosts.get(id)?.element ?? null;
    controller.openNarrow(id);
    // Shown at once, so that the scroll lands on a laid-out section.
    screen.setAttribute('data-narrow-section', id);
    for (const [other, entry] of hosts)
      entry.element.toggleAttribute('data-narrow-open', other === id);
    hosts.get(id)?.element.scrollIntoView({ block: 'start' });
  };

  const onInput = (event: Event): void => {
    if (event.target === search) controller.searchNav(search.value);
    // The spelling language waits for spell checking to be on.
    const field = event.target as HTMLInputElement | null;
    // A quick step's row shows the fields of the action kind chosen.
    if (field?.name?.startsWith('qkind.'))
      field.closest('[data-role="quick-row"]')?.setAttribute('data-kind', field.value);
    if (field?.name === 'spellCheck') {
      const choice = field.form?.querySelector<HTMLSelectElement>(
        'select[name="spellCheckLocale"]',
      );
      if (choice) choice.disabled = !field.checked;
    }
  };
  const onSubmit = (event: Event): void => {
    const form = (event.target as Element | null)?.closest?.(
      'form[data-form]',
    ) as HTMLFormElement | null;
    const name = form?.getAttribute('data-form');
    if (!form || !name || !controller.handles(name)) return;
    event.preventDefault();
    // A rich editor hands its markup over through the hidden field of the same name.
    for (const editor of form.querySelectorAll<HTMLElement>('[contenteditable][data-name]')) {
      const field = form.querySelector<HTMLInputElement>(
        `input[type="hidden"][name="${editor.getAttribute('data-name')}"]`,
      );
      if (field) field.value = editor.innerHTML;
    }
    const fields = new FormData(form);
    // The button that sent the form says what to do (test, add, discover…).
    const submitter = (event as SubmitEvent).submitter as HTMLButtonElement | null;
    if (submitter?.name) fields.set(submitter.name, submitter.value);
    void controller.submit(name, fields);
  };
  // Mailboxes are reordered by dragging one onto another.
  const rowOf = (event: Event): HTMLElement | null =>
    ((event.target as Element | null)?.closest?.(
      '[data-role="account-list"] li[data-account-id]',
    ) as HTMLElement | null) ?? null;
  const onDragStart = (event: DragEvent): void => {
    const row = rowOf(event);
    if (!row || !event.dataTransfer) return;
    event.dataTransfer.setData(ACCOUNT_DRAG_TYPE, row.getAttribute('data-account-id')!);
    event.dataTransfer.effectAllowed = 'move';
  };
  const onDragOver = (event: DragEvent): void => {
    if (!rowOf(event) || !event.dataTransfer?.types.includes(ACCOUNT_DRAG_TYPE)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'move';
  };
  const onDrop = (event: DragEvent): void => {
    const row = rowOf(event);
    const dragged = event.dataTransfer?.getData(ACCOUNT_DRAG_TYPE);
    if (!row || !dragged) return;
    event.preventDefault();
    void controller.act('settings.account.dropOn', (name) =>
      name === 'data-dragged' ? dragged : row.getAttribute(name),
    );
  };
  const onClick = (event: Event): void => {
    const target = (event.target as Element | null)?.closest?.('[data-action]');
    if (!target || !root.contains(target)) return;
    const action = target.getAttribute('data-action')!;
    if (action === 'settings.section') {
      const id = target.getAttribute('data-section');
      if (isSectionId(id)) {
        event.preventDefault();
        showSection(id);
      }
      return;
    }
    if (action === 'settings.back') {
      controller.openNarrow(null);
      return;
    }
    if (!controller.handles(action)) return;
    // A switch keeps its own tick; the redraw after the save agrees with it.
    if (!(target instanceof HTMLInputElement)) event.preventDefault();
    void controller.act(action, (name) => target.getAttribute(name));
  };
  // The recorder field takes the next key press as the shortcut's text.
  const mac = isMacPlatform(doc.defaultView?.navigator);
  const onKey = (event: KeyboardEvent): void => {
    const field = event.target as HTMLInputElement | null;
    if (field?.getAttribute?.('data-role') !== 'shortcut-recorder') return;
    if (event.key === 'Tab') return;
    const text = shortcutOfKey(event, mac);
    if (text === null) return;
    event.preventDefault();
    event.stopPropagation();
    field.value = text;
  };
  const onFocus = (event: Event): void => {
    const section = (event.target as Element | null)?.closest?.('section.settings-section');
    if (section instanceof HTMLElement) current = section;
  };
  root.addEventListener('focusin', onFocus);
  root.addEventListener('input', onInput);
  root.addEventListener('change', onInput);
  root.addEventListener('submit', onSubmit);
  root.addEventListener('click', onClick);
  root.addEventListener('keydown', onKey, true);
  root.addEventListener('dragstart', onDragStart);
  root.addEventListener('dragover', onDragOver);
  root.addEventListener('drop', onDrop);

  return {
    showSection,
    dispose() {
      unsubscribe();
      unsubscribeLocale();
      root.removeEventListener('focusin', onFocus);
      root.removeEventListener('input', onInput);
      root.removeEventListener('change', onInput);
      root.removeEventListener('submit', onSubmit);
      root.removeEventListener('click', onClick);
      root.removeEventListener('keydown', onKey, true);
      root.removeEventListener('dragstart', onDragStart);
      root.removeEventListener('dragover', onDragOver);
      root.removeEventListener('drop', onDrop);
      for (const { host } of hosts.values()) host.dispose();
      navHost.dispose();
      statusHost.dispose();
      root.replaceChildren();
    },
  };
}
