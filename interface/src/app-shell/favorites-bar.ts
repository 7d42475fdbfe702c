// The favourites section of the folder pane: the unified roles and smart
// favourites the user ticked, then the favourite folders, with the menu that
// ticks them and the reordering by drag and drop. The lists live in the
// settings record under `folders`.

import { escapeHtml } from '@voldrane/ui-socle/keys';
import { inlineStyle } from '../host/inline-style.ts';
import type { FavoriteFolder } from './folder-operations.ts';

export type T = (key: string, params?: Record<string, string | number>) => string;

/** The unified roles the bar can show, in the bar's order. */
export const FAVORITE_ROLES = ['inbox', 'sent', 'drafts', 'archive', 'junk', 'trash'] as const;
export const SMART_FAVORITES_MAX = 21;

/** `folders.unifiedFavorites`: a subset of the roles in their order; absent means the inbox. */
export function readUnifiedFavorites(value: unknown): string[] {
  if (!Array.isArray(value)) return ['inbox'];
  return FAVORITE_ROLES.filter((role) => value.includes(role));
}

const isSmart = (v: unknown): v is string =>
  v === 'flagged' || (typeof v === 'string' && /^tag:\S{1,64}$/.test(v));

/** `folders.smartFavorites`: "flagged" and "tag:<keyword>", no duplicates, at most 21. */
export function readSmartFavorites(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return [...new Set(value.filter(isSmart))].slice(0, SMART_FAVORITES_MAX);
}

export function toggleUnifiedRole(list: readonly string[], role: string): string[] {
  const on = list.includes(role) ? list.filter((r) => r !== role) : [...list, role];
  return FAVORITE_ROLES.filter((r) => on.includes(r));
}

export function toggleSmart(list: readonly string[], entry: string): string[] | null {
  if (list.includes(entry)) return list.filter((e) => e !== entry);
  if (list.length >= SMART_FAVORITES_MAX || !isSmart(entry)) return null;
  return [...list, entry];
}

/** The dragged favourite takes the target's position. */
export function moveFavorite(
  list: readonly FavoriteFolder[],
  from: number,
  to: number,
): FavoriteFolder[] {
  if (from === to || !list[from] || !list[to]) return [...list];
  const next = [...list];
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved!);
  return next;
}

/** Drops the favourites of a deleted folder and of everything under it. */
export function withoutFolder(
  list: readonly FavoriteFolder[],
  accountId: string,
  path: string,
  delimiter: string,
): FavoriteFolder[] {
  return list.filter(
    (f) =>
      f.accountId !== accountId ||
      (f.path !== path && !(delimiter && f.path.startsWith(`${path}${delimiter}`))),
  );
}

export interface FavoritesView {
  /** The account whose favourite folders are listed (all of them in the unified view). */
  accountId: string | null;
  unifiedView: boolean;
  /** The unified view is offered (two accounts or more take part in it). */
  unifiedOffered: boolean;
  shownRole: string | null;
  currentFolder: string | null;
  /** The current folder is a favourite (drives the add tool's text). */
  currentIsFavorite: boolean;
  favorites: readonly FavoriteFolder[];
  unifiedRoles: readonly string[];
  smart: readonly string[];
  /** The tags that can be smart favourites: keyword, name, colour token. */
  tags: readonly { keyword: string; name: string; color: string }[];
  collapsed: boolean;
  label(f: FavoriteFolder): string;
  unread(f: FavoriteFolder): number;
  /** The notice shown after a message was dropped on another account's favourite. */
  crossAccount: boolean;
  locale: string;
}

const roleTitle = (role: string): string =>
  role === 'inbox' ? 'accounts.switcher.unifiedInbox' : `folders.favorites.unified.${role}`;

export function renderFavoritesSection(view: FavoritesView, t: T): string {
  const format = new Intl.NumberFormat(view.locale);
  const title = escapeHtml(t('folders.favorites.title'));
  const item = (inner: string) =>
    `<li data-role="folder-row" data-depth="0"><span data-role="folder-expander" aria-hidden="true"></span>${inner}</li>`;
  const rows: string[] = [];
  if (view.unifiedOffered) {
    for (const role of view.unifiedRoles)
      rows.push(
        item(
          `<button type="button" data-action="select-account" data-role="favorite-role" data-account-id="*unified*" data-unified-role="${role}"` +
            (view.unifiedView && view.shownRole === role ? ' aria-current="true"' : '') +
            `><span data-role="folder-name">${escapeHtml(t(roleTitle(role)))}</span></button>`,
        ),
      );
    for (const entry of view.smart) {
      const tag = entry.startsWith('tag:')
        ? view.tags.find((x) => x.keyword === entry.slice(4))
        : null;
      if (entry !== 'flagged' && !tag) continue;
      const mark = tag
        ? `<span data-role="tag-dot" aria-hidden="true"${inlineStyle({ 'background-color': `var(--vd-tag-${tag.color})` })}></span>`
        : '<span data-role="flag-mark" aria-hidden="true">⚑</span>';
      rows.push(
        item(
          `<button type="button" data-action="select-account" data-role="favorite-smart" data-account-id="*unified*" data-unified-role="${escapeHtml(entry)}"` +
            (view.unifiedView && view.shownRole === entry ? ' aria-current="true"' : '') +
            `>${mark}<span data-role="folder-name">${escapeHtml(tag ? tag.name : t('folders.special.flagged'))}</span></button>`,
        ),
      );
    }
  }
  view.favorites.forEach((f, index) => {
    if (!view.unifiedView && f.accountId !== view.accountId) return;
    const unread = view.unread(f);
    rows.push(
      item(
        `<button type="button" data-action="folder.openFavorite" data-role="favorite-folder" draggable="true"` +
          ` data-folder="${escapeHtml(f.path)}" data-account-id="${escapeHtml(f.accountId)}" data-favorite-index="${index}"` +
          (!view.unifiedView && f.path === view.currentFolder ? ' aria-current="true"' : '') +
          `><span data-role="folder-name">${escapeHtml(view.label(f))}</span>` +
          (unread > 0
            ? `<span data-role="folder-unread">${escapeHtml(format.format(unread))}</span>`
            : '') +
          '</button>',
      ),
    );
  });
  const manage = view.unifiedOffered
    ? `<details data-role="favorites-manage"><summary data-tooltip="${escapeHtml(t('folders.favorites.manage'))}">${escapeHtml(t('folders.favorites.manage'))}</summary>` +
      `<div role="menu" aria-label="${escapeHtml(t('folders.favorites.manage'))}">` +
      (view.currentFolder && !view.unifiedView
        ? `<button type="button" role="menuitem" data-action="folder.toggleFavorite" data-folder="${escapeHtml(view.currentFolder)}">${escapeHtml(t(view.currentIsFavorite ? 'folders.favorites.remove' : 'folders.favorites.add'))}</button>`
        : '') +
      FAVORITE_ROLES.map(
        (role) =>
          `<button type="button" role="menuitemcheckbox" data-action="folder.favorites.role" data-unified-role="${role}" aria-checked="${view.unifiedRoles.includes(role)}">${escapeHtml(t(roleTitle(role)))}</button>`,
      ).join('') +
      ['flagged', ...view.tags.map((x) => `tag:${x.keyword}`)]
        .map((entry) => {
          const name =
            entry === 'flagged'
              ? t('folders.special.flagged')
              : (view.tags.find((x) => `tag:${x.keyword}` === entry)?.name ?? entry);
          return `<button type="button" role="menuitemcheckbox" data-action="folder.favorites.smart" data-smart="${escapeHtml(entry)}" aria-checked="${view.smart.includes(entry)}">${escapeHtml(name)}</button>`;
        })
        .join('') +
      '</div></details>'
    : '';
  if (rows.length === 0 && !manage) return '';
  const add =
    view.currentFolder && !view.unifiedView && !view.currentIsFavorite
      ? `<button type="button" data-action="folder.toggleFavorite" data-role="favorites-add" data-folder="${escapeHtml(view.currentFolder)}" aria-label="${escapeHtml(t('folders.favorites.add'))}" data-tooltip="${escapeHtml(t('folders.favorites.add'))}">+</button>`
      : '';
  return (
    `<section data-role="favorites" aria-label="${title}"${view.collapsed ? ' data-collapsed=""' : ''}>` +
    '<div data-role="favorites-head">' +
    `<button type="button" data-action="folder.favorites.collapse" aria-expanded="${!view.collapsed}" aria-label="${escapeHtml(t(view.collapsed ? 'folders.expand' : 'folders.collapse', { name: t('folders.favorites.title') }))}"><span aria-hidden="true">${view.collapsed ? '▸' : '▾'}</span></button>` +
    `<h2 class="app-account-name">${title}</h2>${add}${manage}</div>` +
    (view.crossAccount
      ? `<p role="status" data-role="favorites-cross-account">${escapeHtml(t('folders.favorites.bar.crossAccount'))}</p>`
      : '') +
    (view.collapsed
      ? ''
      : `<ul class="app-folders" data-role="favorites-bar">${rows.join('')}</ul>`) +
    '</section>'
  );
}
