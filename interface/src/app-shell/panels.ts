// The panels of the navigation rail. Each screen registers its panel once,
// when the application mounts, with its title, icon, badge and the function
// that draws it into its own element the first time it is shown. The rail is
// drawn from the registry: registration order, hidden panels left out, the
// settings last at the bottom, each badge formatted for the language.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { APP_NAV_ICONS, TASKS_ICONS } from '@voldrane/ui-socle/icons';

export class UnknownAppPanelError extends Error {
  override name = 'UnknownAppPanelError';
  constructor(id: string) {
    super(
      `Panneau inconnu : "${id}". Les panneaux doivent être enregistrés au montage de l'application (voir createApp()).`,
    );
  }
}

/** What a mounted panel may be told; all optional. */
export interface MountedPanel {
  /** The panel is shown again (after another one). */
  shown?(): void;
  hidden?(): void;
  dispose?(): void;
}

export interface PanelDefinition {
  id: string;
  titleKey: string;
  /** SVG text of the rail icon. */
  icon?: string;
  /** The plural key of the badge's spoken label ("{count} …"); none: no badge. */
  badgeLabelKey?: string;
  /** A hidden panel has no rail button (the validation panel without its setting). */
  hidden?: () => boolean;
  /** Draws the panel into its element, once, when it is first shown. */
  mount?: (host: HTMLElement) => MountedPanel | void;
}

export interface PanelRegistry {
  register(definition: PanelDefinition): void;
  /** The definition, or `UnknownAppPanelError`. */
  get(id: string): PanelDefinition;
  has(id: string): boolean;
  /** The rail's panels: registration order, hidden ones left out, settings last. */
  rail(): PanelDefinition[];
  setBadge(id: string, count: number): void;
  badge(id: string): number;
  subscribe(listener: () => void): () => void;
}

const icon = (name: string): string =>
  (APP_NAV_ICONS as Readonly<Record<string, string>>)[name] ?? '';

/** The panels of the workstation, with their rail icon and badge label. */
export function builtInPanels(options: { crValidation: () => boolean }): PanelDefinition[] {
  return [
    {
      id: 'mail',
      titleKey: 'app.panel.mail',
      icon: icon('mail'),
      badgeLabelKey: 'app.badge.mailUnread',
    },
    { id: 'contacts', titleKey: 'app.panel.contacts', icon: icon('contacts') },
    {
      id: 'agenda',
      titleKey: 'app.panel.agenda',
      icon: icon('agenda'),
      badgeLabelKey: 'app.badge.agendaToday',
    },
    {
      id: 'tasks',
      titleKey: 'app.panel.tasks',
      icon: icon('tasks'),
      badgeLabelKey: 'tasks.overdueBadge',
    },
    // Notes have no rail icon of their own: the notepad keeps them apart from tasks.
    { id: 'notes', titleKey: 'app.panel.notes', icon: TASKS_ICONS.note ?? '' },
    { id: 'feeds', titleKey: 'feeds.title', icon: icon('feeds'), badgeLabelKey: 'feeds.unread' },
    { id: 'settings', titleKey: 'app.panel.settings', icon: icon('settings') },
    { id: 'addons', titleKey: 'app.panel.addons', icon: icon('addons') },
    {
      id: 'validation',
      titleKey: 'app.panel.validation',
      icon: icon('validation') || TASKS_ICONS.done || '',
      badgeLabelKey: 'app.badge.validationPending',
      hidden: () => !options.crValidation(),
    },
  ];
}

/** A badge count: whole numbers of 0 or more; anything else counts as 0. */
const cleanCount = (count: unknown): number =>
  typeof count === 'number' && Number.isInteger(count) && count > 0 ? count : 0;

export function createPanelRegistry(definitions: readonly PanelDefinition[] = []): PanelRegistry {
  const panels = new Map<string, PanelDefinition>();
  const badges = new Map<string, number>();
  const listeners = new Set<() => void>();
  const emit = (): void => {
    for (const listener of [...listeners]) listener();
  };
  const registry: PanelRegistry = {
    register(definition) {
      // A later registration (a screen's own mount) keeps the panel's place in the rail.
      const before = panels.get(definition.id);
      panels.set(definition.id, before ? { ...before, ...definition } : definition);
      emit();
    },
    get(id) {
      const panel = panels.get(id);
      if (!panel) throw new UnknownAppPanelError(id);
      return panel;
    },
    has: (id) => panels.has(id),
    rail() {
      const shown = [...panels.values()].filter((p) => !p.hidden?.());
      return [
        ...shown.filter((p) => p.id !== 'settings'),
        ...shown.filter((p) => p.id === 'settings'),
      ];
    },
    setBadge(id, count) {
      registry.get(id);
      const clean = cleanCount(count);
      if ((badges.get(id) ?? 0) === clean) return;
      badges.set(id, clean);
      emit();
    },
    badge: (id) => badges.get(id) ?? 0,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  for (const definition of definitions) registry.register(definition);
  return registry;
}

/** A rail badge: the count in the language's digits, 999 and a plus sign above that. */
export function badgeText(count: number, locale: string): string {
  const format = new Intl.NumberFormat(locale);
  return count > 999 ? `${format.format(999)}+` : format.format(count);
}

export type Translate = (key: string, params?: Record<string, string | number>) => string;
export type PluralTranslate = (
  key: string,
  count: number,
  params?: Record<string, string | number>,
) => string;

/** The rail's buttons, with `aria-current` on the active panel and the badges above 0. */
export function renderRail(
  registry: PanelRegistry,
  active: string,
  text: { t: Translate; plural: PluralTranslate; locale: string },
): string {
  return registry
    .rail()
    .map((panel) => {
      const label = text.t(panel.titleKey);
      const count = registry.badge(panel.id);
      const current = panel.id === active ? ' aria-current="page"' : '';
      const bottom = panel.id === 'settings' ? ' data-nav-bottom=""' : '';
      const shows = panel.badgeLabelKey !== undefined && count > 0;
      const labelId = `vd-nav-badge-${panel.id.replace(/[^a-zA-Z0-9_-]/g, '_')}`;
      const badge = shows
        ? `<span data-role="nav-badge" aria-hidden="true">${escapeHtml(badgeText(count, text.locale))}</span>` +
          `<span class="vd-visually-hidden" id="${labelId}" data-role="nav-badge-label">${escapeHtml(text.plural(panel.badgeLabelKey!, count))}</span>`
        : '';
      // The button's name is the panel's title; the badge's count is its description.
      const described = shows ? ` aria-describedby="${labelId}"` : '';
      return (
        `<button type="button" data-action="app.panel" data-panel="${escapeHtml(panel.id)}"${current}${bottom}${described}` +
        ` aria-label="${escapeHtml(label)}" data-tooltip="${escapeHtml(label)}">${panel.icon ?? ''}${badge}</button>`
      );
    })
    .join('');
}
