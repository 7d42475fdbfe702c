// Small pieces of the reading pane's markup shared by its views: what every
// view is given, attributes, buttons bound to the open message, an action's
// error line and the dates the pane writes.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import type { ReadingState } from './pane-state.ts';
import type { DockModel } from './dock.ts';
import type { ReadingPaneHooks } from './hooks.ts';

export const attr = (name: string, value: string): string => ` ${name}="${escapeHtml(value)}"`;

export function button(
  id: string,
  action: string,
  label: string,
  extra: Record<string, string> = {},
  state: ReadingState | null = null,
  key = '',
): string {
  return `<button type="button" data-action="${action}"${attr('data-message-id', id)}${buttonAttrs(extra, state, key)}>${escapeHtml(label)}</button>`;
}

/** A pane button's further attributes, and its busy mark while the action under `key` runs. */
function buttonAttrs(
  extra: Record<string, string>,
  state: ReadingState | null,
  key: string,
): string {
  const busy = state && key && state.pending[key] ? ' disabled aria-busy="true"' : '';
  return (
    Object.entries(extra)
      .map(([n, v]) => attr(n, v))
      .join('') + busy
  );
}

/**
 * A toolbar action: its icon and its label, the label hidden when the toolbar
 * runs short of room (the tooltip and the accessible name still give it).
 */
export function toolButton(
  id: string,
  action: string,
  label: string,
  icon = '',
  extra: Record<string, string> = {},
  state: ReadingState | null = null,
  key = '',
): string {
  return (
    `<button type="button" data-action="${action}"${attr('data-message-id', id)}` +
    `${attr('aria-label', label)}${attr('data-tooltip', label)}${buttonAttrs(extra, state, key)}>` +
    `${icon}${actionLabel(label)}</button>`
  );
}

/** The visible label of a toolbar control, hidden with the others when room runs short. */
export const actionLabel = (label: string): string =>
  `<span data-role="action-label">${escapeHtml(label)}</span>`;

/** The opener of a toolbar menu: its icon and label, named for the keyboard and tooltips. */
export const menuSummary = (label: string, icon = ''): string =>
  `<summary data-role="menu-opener"${attr('aria-label', label)}${attr('data-tooltip', label)}>${icon}${actionLabel(label)}</summary>`;

export function errorLine(state: ReadingState, key: string): string {
  const text = state.errors[key];
  return text
    ? `<p role="alert" data-role="action-error" data-error-of="${escapeHtml(key)}">${escapeHtml(text)}</p>`
    : '';
}

export type T = (key: string, params?: Record<string, string | number>) => string;

export interface ReadingViewContext {
  t: T;
  plural(key: string, count: number, params?: Record<string, string | number>): string;
  locale: string;
  hooks: ReadingPaneHooks;
  dock: DockModel;
  selectedTab(tabs: readonly string[]): string | null;
  /** The pane can show another message of the list (not in the unified view). */
  canOpenMessages?: boolean;
  /** The list can run a search (for the sender's messages). */
  canSearch?: boolean;
}

export function formatDate(iso: string, locale: string): string {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return iso;
  return new Intl.DateTimeFormat(locale, { dateStyle: 'full', timeStyle: 'short' }).format(date);
}
