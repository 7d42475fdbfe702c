// How stored values read: anything outside a key's choices reads as its default.

import { isLanguageCode } from '../i18n/languages.ts';

const oneOf =
  <T>(choices: readonly T[], fallback: T) =>
  (value: unknown): T =>
    choices.includes(value as T) ? (value as T) : fallback;

export const TEXT_ZOOMS = [80, 90, 100, 110, 125, 150, 175, 200] as const;

export const readDensity = oneOf(['compact', 'comfortable', 'spacious'] as const, 'comfortable');
export const readTextZoom = oneOf<number>(TEXT_ZOOMS, 100);
export const readUndoSendSeconds = oneOf<number>([0, 5, 10, 20, 30], 10);
export const readPreviewLines = oneOf<number>([0, 1, 2], 1);
export const readAutoAdvance = oneOf(['next', 'previous', 'off'] as const, 'next');
export const readMarkAsRead = oneOf(['immediately', 'delay', 'never'] as const, 'immediately');
export const readOfflineRetentionDays = oneOf<number>([0, 30, 90, 180, 365], 0);
export const readUpdateChannel = oneOf(['stable', 'beta'] as const, 'stable');

/** One step along the zoom list, stopping at its ends. */
export function zoomStep(current: unknown, direction: 1 | -1): number {
  const at = TEXT_ZOOMS.indexOf(readTextZoom(current) as (typeof TEXT_ZOOMS)[number]);
  return TEXT_ZOOMS[Math.min(TEXT_ZOOMS.length - 1, Math.max(0, at + direction))]!;
}

export function readMarkAsReadDelaySeconds(value: unknown): number {
  return Number.isInteger(value) && (value as number) >= 1 && (value as number) <= 120
    ? (value as number)
    : 5;
}

/** None when spell checking is off; else the chosen language when supported, else the interface's. */
export function spellingLanguage(language: Record<string, unknown> | undefined): string | null {
  if (language?.spellCheck === false) return null;
  if (isLanguageCode(language?.spellCheckLocale)) return language.spellCheckLocale;
  return isLanguageCode(language?.locale) ? language.locale : 'fr';
}

const PANE_LIMITS: Record<string, readonly [number, number]> = {
  folders: [160, 420],
  messageListWidth: [224, 1_600],
  messageListHeight: [140, 1_200],
  readingDockHeight: [96, 4_000],
  readingDockWidth: [220, 4_000],
};

/** A pane size as stored: rounded and kept within its pane's limits; null for an unknown pane. */
export function paneSize(pane: string, pixels: number): number | null {
  const limits = PANE_LIMITS[pane];
  if (!limits || !Number.isFinite(pixels)) return null;
  return Math.min(limits[1], Math.max(limits[0], Math.round(pixels)));
}
