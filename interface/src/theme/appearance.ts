// The document element's appearance attributes and pane-size properties,
// set from the appearance settings whenever they change.

import { TEXT_ZOOM_STEPS } from '@voldrane/ui-socle/tokens';

type Json = Record<string, unknown>;

const pick = <T>(value: unknown, allowed: readonly T[], fallback: T): T =>
  allowed.includes(value as T) ? (value as T) : fallback;

/** Setting name, CSS property and bounds of each stored pane size. */
export const PANE_SIZES: readonly (readonly [string, string, number, number])[] = [
  ['folders', '--vd-pane-folders', 160, 420],
  ['messageListWidth', '--vd-pane-list-width', 224, 1600],
  ['messageListHeight', '--vd-pane-list-height', 140, 1200],
  ['readingDockHeight', '--vd-dock-h', 96, 4000],
  ['readingDockWidth', '--vd-dock-w', 220, 4000],
];

/**
 * A stored pane size in pixels: rounded and brought within its bounds; a
 * value that is not a finite number gives nothing (the property is removed).
 */
export function paneSize(value: unknown, min: number, max: number): number | null {
  if (typeof value !== 'number' || !Number.isFinite(value)) return null;
  return Math.min(max, Math.max(min, Math.round(value)));
}

export interface AppearanceAttributes {
  theme: string;
  density: string;
  textZoom: number;
  readingPane: string;
  previewLines: number;
  senderImages: boolean;
  dockSide: string;
  dockState: string;
}

export function readAppearance(appearance: unknown): AppearanceAttributes {
  const a = (typeof appearance === 'object' && appearance !== null ? appearance : {}) as Json;
  const dock = (
    typeof a.readingDock === 'object' && a.readingDock !== null ? a.readingDock : {}
  ) as Json;
  return {
    theme: pick(a.theme, ['light', 'dark', 'system'], 'system'),
    density: pick(a.density, ['compact', 'comfortable', 'spacious'], 'comfortable'),
    textZoom: pick(a.textZoom, TEXT_ZOOM_STEPS, 100),
    readingPane: pick(a.readingPane, ['right', 'bottom'], 'right'),
    previewLines: pick(a.previewLines, [0, 1, 2], 1),
    senderImages: a.senderImages !== false,
    dockSide: pick(dock.side, ['bottom', 'right'], 'bottom'),
    dockState: pick(dock.state, ['min', 'open', 'max'], 'min'),
  };
}

export function applyAppearance(root: HTMLElement, appearance: unknown): void {
  const a = readAppearance(appearance);
  root.setAttribute('data-theme', a.theme);
  root.setAttribute('data-density', a.density);
  root.setAttribute('data-text-zoom', String(a.textZoom));
  root.setAttribute('data-reading-pane', a.readingPane);
  root.setAttribute('data-preview-lines', String(a.previewLines));
  root.setAttribute('data-sender-images', String(a.senderImages));
  root.setAttribute('data-reading-dock-side', a.dockSide);
  root.setAttribute('data-reading-dock-state', a.dockState);
  const stored = (appearance as Json | null)?.paneSizes;
  const sizes = (typeof stored === 'object' && stored !== null ? stored : {}) as Json;
  for (const [name, property, min, max] of PANE_SIZES) {
    const size = paneSize(sizes[name], min, max);
    if (size === null) root.style.removeProperty(property);
    else root.style.setProperty(property, `${size}px`);
  }
}
