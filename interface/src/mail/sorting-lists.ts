// The sorting lists kept in the settings: screener decisions, sender
// categories, VIP senders, favourite folders and recent move targets.

import { PageRefusal } from '../host/page-refusal.ts';
import { isValidKeyword } from '@voldrane/contract/tag-keywords';

export class SortingListError extends PageRefusal {
  override name = 'SortingListError';
}

// ------------------------------------------------------------- senders

const senderMemo = new Map<string, string>();
const SENDER_MEMO_SIZE = 50_000;

/** The address inside angle brackets (or the whole text), trimmed and lower-cased. */
export function normalizeSender(sender: string): string {
  const known = senderMemo.get(sender);
  if (known !== undefined) return known;
  const m = /<([^<>]*)>/.exec(sender);
  const value = (m ? m[1]! : sender).trim().toLowerCase();
  if (senderMemo.size >= SENDER_MEMO_SIZE) senderMemo.clear();
  senderMemo.set(sender, value);
  return value;
}

const looksLikeAddress = (v: string) => /^[^\s<>@]+@[^\s<>@]+$/.test(v);

// ------------------------------------------------------------ screener

export type ScreenerDecision = 'imbox' | 'feed' | 'paperTrail' | 'blocked';
export const SCREENER_DECISIONS: readonly ScreenerDecision[] = [
  'imbox',
  'feed',
  'paperTrail',
  'blocked',
];
export const MAX_SCREENER_DECISIONS = 5000;
export const SCREENER_FULL =
  'Registre du sas plein : retirez un expéditeur avant d’en trier un autre.';
export const NO_ADDRESS_DECISION = 'Expéditeur sans adresse : aucune décision à mémoriser.';
export const NO_ADDRESS_CATEGORY = 'Expéditeur sans adresse : aucune catégorie à mémoriser.';

export function normalizeScreenerDecisions(stored: unknown): Record<string, ScreenerDecision> {
  const out: Record<string, ScreenerDecision> = {};
  if (!stored || typeof stored !== 'object' || Array.isArray(stored)) return out;
  let count = 0;
  for (const [sender, decision] of Object.entries(stored as Record<string, unknown>)) {
    if (count >= MAX_SCREENER_DECISIONS) break;
    const key = normalizeSender(sender);
    if (!key || !SCREENER_DECISIONS.includes(decision as ScreenerDecision) || key in out) continue;
    out[key] = decision as ScreenerDecision;
    count++;
  }
  return out;
}

export function screenerPlace(
  sender: string,
  decisions: Record<string, ScreenerDecision>,
): ScreenerDecision | 'screener' {
  return decisions[normalizeSender(sender)] ?? 'screener';
}

export function isScreened(place: ScreenerDecision | 'screener'): boolean {
  return place === 'screener' || place === 'blocked';
}

export function setScreenerDecision(
  decisions: Record<string, ScreenerDecision>,
  sender: string,
  decision: string | null,
): Record<string, ScreenerDecision> {
  const key = normalizeSender(sender);
  if (!key) throw new SortingListError('noAddressDecision', NO_ADDRESS_DECISION);
  if (decision !== null && !SCREENER_DECISIONS.includes(decision as ScreenerDecision)) {
    throw new Error(`Destination inconnue : "${decision}".`);
  }
  const next = { ...decisions };
  delete next[key];
  if (decision === null) return next;
  if (Object.keys(next).length >= MAX_SCREENER_DECISIONS) {
    throw new SortingListError('screenerFull', SCREENER_FULL);
  }
  next[key] = decision as ScreenerDecision;
  return next;
}

// ---------------------------------------------------------- categories

export type SenderCategory =
  'primary' | 'social' | 'promotions' | 'newsletters' | 'transactions' | 'updates';
export const SENDER_CATEGORIES: readonly SenderCategory[] = [
  'primary',
  'social',
  'promotions',
  'newsletters',
  'transactions',
  'updates',
];

export interface Classification {
  category: SenderCategory;
  confidence: number;
  signals: string[];
  important: boolean;
}

export function senderCategory(
  map: Record<string, SenderCategory>,
  sender: string,
): SenderCategory | null {
  const c = map[normalizeSender(sender)];
  return SENDER_CATEGORIES.includes(c as SenderCategory) ? c! : null;
}

export function setSenderCategory(
  map: Record<string, SenderCategory>,
  sender: string,
  category: string | null,
): Record<string, SenderCategory> {
  const key = normalizeSender(sender);
  if (!key) throw new SortingListError('noAddressCategory', NO_ADDRESS_CATEGORY);
  if (category !== null && !SENDER_CATEGORIES.includes(category as SenderCategory)) {
    throw new Error(`Catégorie inconnue : "${category}".`);
  }
  const next = { ...map };
  delete next[key];
  if (category !== null) next[key] = category as SenderCategory;
  return next;
}

/** A category the user chose for the sender replaces the automatic classification. */
export function applySenderCategory(
  automatic: Classification,
  sender: string,
  map: Record<string, SenderCategory>,
): Classification {
  const chosen = senderCategory(map, sender);
  if (!chosen) return automatic;
  return {
    category: chosen,
    confidence: 1,
    signals: ['user:sender'],
    important: chosen === 'primary',
  };
}

// ----------------------------------------------------------------- VIP

export const MAX_VIP = 500;
export const VIP_FULL = `Liste des VIP pleine (${MAX_VIP}).`;
export const NO_ADDRESS_VIP = 'Expéditeur sans adresse : aucun VIP à mémoriser.';

export function normalizeVip(stored: unknown): string[] {
  if (!Array.isArray(stored)) return [];
  const out: string[] = [];
  for (const entry of stored as unknown[]) {
    if (typeof entry !== 'string') continue;
    const v = normalizeSender(entry);
    if (!looksLikeAddress(v) || out.includes(v)) continue;
    out.push(v);
    if (out.length >= MAX_VIP) break;
  }
  return out;
}

export function isVip(list: readonly string[], sender: string): boolean {
  return list.includes(normalizeSender(sender));
}

export function setVip(list: readonly string[], sender: string, on: boolean): string[] {
  const v = normalizeSender(sender);
  if (!looksLikeAddress(v)) throw new SortingListError('noAddressVip', NO_ADDRESS_VIP);
  const rest = list.filter((e) => e !== v);
  if (!on) return rest;
  if (rest.length >= MAX_VIP)
    throw new SortingListError('vipFull', VIP_FULL, { max: String(MAX_VIP) });
  return [...rest, v];
}

// ---------------------------------------------------------- favourites

export interface FolderRef {
  accountId: string;
  path: string;
}

export const MAX_FAVORITES = 50;
export const MAX_RECENT_TARGETS = 20;
const sameFolder = (a: FolderRef, b: FolderRef) => a.accountId === b.accountId && a.path === b.path;

function validFolderRef(entry: unknown): entry is FolderRef {
  if (!entry || typeof entry !== 'object') return false;
  const { accountId, path } = entry as Record<string, unknown>;
  return (
    typeof accountId === 'string' &&
    !!accountId &&
    typeof path === 'string' &&
    path.length >= 1 &&
    path.length <= 1024
  );
}

export function normalizeFavorites(stored: unknown, limit = MAX_FAVORITES): FolderRef[] {
  if (!Array.isArray(stored)) return [];
  const out: FolderRef[] = [];
  for (const entry of stored as unknown[]) {
    if (!validFolderRef(entry) || out.some((f) => sameFolder(f, entry))) continue;
    out.push({ accountId: entry.accountId, path: entry.path });
    if (out.length >= limit) break;
  }
  return out;
}

/** Adds or removes a favourite; null when the list is full. */
export function toggleFavorite(
  list: readonly FolderRef[],
  accountId: string,
  path: string,
): FolderRef[] | null {
  const ref = { accountId, path };
  if (list.some((f) => sameFolder(f, ref))) return list.filter((f) => !sameFolder(f, ref));
  if (list.length >= MAX_FAVORITES) return null;
  return normalizeFavorites([...list, ref]);
}

/** After a folder was renamed (or deleted, `newPath` null): favourites below it follow. */
export function renameFavorites(
  list: readonly FolderRef[],
  accountId: string,
  oldPath: string,
  newPath: string | null,
  delimiter: string,
): FolderRef[] {
  const out: FolderRef[] = [];
  for (const f of list) {
    const inside =
      f.accountId === accountId &&
      (f.path === oldPath || (delimiter !== '' && f.path.startsWith(oldPath + delimiter)));
    if (!inside) out.push(f);
    else if (newPath !== null)
      out.push({ accountId, path: newPath + f.path.slice(oldPath.length) });
  }
  return normalizeFavorites(out);
}

export function moveFavoriteBefore(
  list: readonly FolderRef[],
  item: FolderRef,
  before: FolderRef | null,
): FolderRef[] {
  const rest = list.filter((f) => !sameFolder(f, item));
  if (rest.length === list.length) return [...list];
  const at = before ? rest.findIndex((f) => sameFolder(f, before)) : -1;
  if (at < 0) return [...rest, item];
  return [...rest.slice(0, at), item, ...rest.slice(at)];
}

export function pushRecentTarget(list: readonly FolderRef[], target: FolderRef): FolderRef[] {
  return normalizeFavorites(
    [target, ...list.filter((f) => !sameFolder(f, target))],
    MAX_RECENT_TARGETS,
  );
}

export const UNIFIED_SPECIAL_FOLDERS = [
  'inbox',
  'sent',
  'drafts',
  'archive',
  'junk',
  'trash',
] as const;
export type UnifiedSpecial = (typeof UNIFIED_SPECIAL_FOLDERS)[number];
export const MAX_SMART_FAVORITES = 21;

export function normalizeUnifiedFavorites(stored: unknown): UnifiedSpecial[] {
  if (!Array.isArray(stored)) return ['inbox'];
  return UNIFIED_SPECIAL_FOLDERS.filter((s) => (stored as unknown[]).includes(s));
}

export function normalizeSmartFavorites(stored: unknown): string[] {
  if (!Array.isArray(stored)) return [];
  const out: string[] = [];
  for (const entry of stored as unknown[]) {
    if (typeof entry !== 'string' || out.includes(entry)) continue;
    if (entry !== 'flagged' && !(entry.startsWith('tag:') && isValidKeyword(entry.slice(4))))
      continue;
    out.push(entry);
    if (out.length >= MAX_SMART_FAVORITES) break;
  }
  return out;
}
