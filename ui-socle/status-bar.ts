// The footer status bar: what runs or failed, with its activity panel, and
// the page's own items on the left and right.

import { escapeHtml, type Translate } from './keys.ts';
import { warnIfOutsideSocleRoot } from './root-guard.ts';

export const DIAGNOSTIC_OPEN_ACTION = 'app.diagnostics.open';

export interface StatusActivity {
  id?: string;
  label: string;
  detail?: string;
  state: 'running' | 'failed';
}

export interface StatusItem {
  side: 'left' | 'right';
  text: string;
  title?: string;
  tone: 'normal' | 'warning' | 'error';
  action?: string;
  /** Marks the beta programme's report item. */
  beta?: boolean;
}

export interface StatusBar {
  setActivities(activities: readonly StatusActivity[]): void;
  setItem(id: string, item?: StatusItem | null): void;
  destroy(): void;
}

const glyph = (d: string): string =>
  `<svg viewBox="0 0 24 24" width="14" height="14" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true" focusable="false"><path d="${d}"/></svg>`;
const ICON_RUNNING = glyph('M12 3a9 9 0 1 1-9 9');
const ICON_FAILED = glyph('M12 3l10 18H2z M12 10v4 M12 17.5v.01');
const ICON_IDLE = glyph('M5 12.5l4.5 4.5L19 7.5');

/** The beta programme's item (on the "beta" channel only). */
export function betaStatusItem(
  channel: string | null | undefined,
  translate: Translate,
): StatusItem | null {
  if (channel !== 'beta') return null;
  return {
    side: 'right',
    text: `${translate('socle.status.beta')} · ${translate('socle.status.beta.report')}`,
    title: translate('socle.status.beta.title'),
    tone: 'warning',
    action: DIAGNOSTIC_OPEN_ACTION,
    beta: true,
  };
}

function renderItem(id: string, item: StatusItem): string {
  const common = `data-vd-status-item="${escapeHtml(id)}" data-tone="${item.tone}"${
    item.title ? ` data-tooltip="${escapeHtml(item.title)}"` : ''
  }`;
  return item.action
    ? `<button type="button" ${common} data-action="${escapeHtml(item.action)}">${escapeHtml(item.text)}</button>`
    : `<span ${common}>${escapeHtml(item.text)}</span>`;
}

export interface StatusBarState {
  activities: readonly StatusActivity[];
  items: Iterable<[string, StatusItem]>;
  panelOpen?: boolean;
}

export function renderStatusBarHtml(state: StatusBarState, translate: Translate): string {
  const running = state.activities.filter((a) => a.state === 'running').length;
  const failed = state.activities.filter((a) => a.state === 'failed').length;
  const parts: string[] = [];
  if (running) parts.push(translate('socle.status.running', { count: running }));
  if (failed) parts.push(translate('socle.status.failed', { count: failed }));
  const summary = parts.length ? parts.join(' · ') : translate('socle.status.idle');
  const mode = running ? 'running' : failed ? 'failed' : 'idle';
  const icon = running ? ICON_RUNNING : failed ? ICON_FAILED : ICON_IDLE;
  const tone = failed ? 'warning' : 'normal';
  const items = [...state.items];
  const side = (s: 'left' | 'right'): string =>
    items
      .filter(([, item]) => item.side === s)
      .map(([id, item]) => renderItem(id, item))
      .join('');
  const list = state.activities.length
    ? `<ul>${state.activities
        .map(
          (a) =>
            `<li data-state="${a.state}"><span data-role="activity-label">${escapeHtml(a.label)}</span>${
              a.detail ? ` <span data-role="activity-detail">${escapeHtml(a.detail)}</span>` : ''
            }${a.state === 'failed' ? ` <span data-role="failed-tag">${escapeHtml(translate('socle.status.failedTag'))}</span>` : ''}</li>`,
        )
        .join('')}</ul>`
    : `<p data-role="activity-empty">${escapeHtml(translate('socle.status.empty'))}</p>`;
  return (
    `<div data-role="status-left"><button type="button" data-role="status-toggle" data-state="${mode}" data-tone="${tone}" aria-controls="vd-status-panel" aria-expanded="${state.panelOpen ? 'true' : 'false'}">` +
    `${icon}<span data-role="status-summary" aria-live="polite">${escapeHtml(summary)}</span></button>${side('left')}</div>` +
    `<div data-role="status-right">${side('right')}</div>` +
    `<section id="vd-status-panel" aria-label="${escapeHtml(translate('socle.status.activity'))}"${state.panelOpen ? '' : ' hidden'}>` +
    `<h2>${escapeHtml(translate('socle.status.activity'))}</h2>${list}</section>`
  );
}

export function mountStatusBar(host: HTMLElement, options: { translate: Translate }): StatusBar {
  warnIfOutsideSocleRoot(host);
  const doc = host.ownerDocument;
  let activities: readonly StatusActivity[] = [];
  const items = new Map<string, StatusItem>();
  let panelOpen = false;
  host.setAttribute('data-vd-status-bar', '');
  host.setAttribute('role', 'contentinfo');
  host.setAttribute('aria-label', options.translate('socle.status.label'));

  const render = (): void => {
    host.innerHTML = renderStatusBarHtml({ activities, items, panelOpen }, options.translate);
    host.toggleAttribute(
      'data-vd-beta-status',
      [...items.values()].some((i) => i.beta),
    );
  };
  const setPanel = (open: boolean): void => {
    if (panelOpen === open) return;
    panelOpen = open;
    render();
  };
  const onClick = (event: Event): void => {
    if ((event.target as Element | null)?.closest?.('[data-role="status-toggle"]'))
      setPanel(!panelOpen);
  };
  const onOutside = (event: Event): void => {
    if (!panelOpen) return;
    const target = event.target as Node | null;
    const panel = host.querySelector('#vd-status-panel');
    const toggle = host.querySelector('[data-role="status-toggle"]');
    if (target && (panel?.contains(target) || toggle?.contains(target))) return;
    setPanel(false);
  };
  const onKey = (event: KeyboardEvent): void => {
    if (event.key === 'Escape' && panelOpen) setPanel(false);
  };
  host.addEventListener('click', onClick);
  doc.addEventListener('pointerdown', onOutside);
  doc.addEventListener('keydown', onKey);
  render();
  return {
    setActivities(next) {
      activities = [...next];
      render();
    },
    setItem(id, item) {
      if (item) items.set(id, item);
      else items.delete(id);
      render();
    },
    destroy() {
      host.removeEventListener('click', onClick);
      doc.removeEventListener('pointerdown', onOutside);
      doc.removeEventListener('keydown', onKey);
      host.innerHTML = '';
    },
  };
}
